#include "host/token_stream.cpp"
#include "host/bridge.cpp"
