// Written by tools/write-units from sources.txt.
#include "host/token_stream.cpp"
#include "host/bridge.cpp"
