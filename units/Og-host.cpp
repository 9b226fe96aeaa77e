#include "host/token_stream.cpp"
