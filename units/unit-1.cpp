// Written by tools/write-units from sources.txt.
#include "base/allocate.cpp"
#include "base/platform.cpp"
#include "base/text.cpp"
#include "host/token_stream.cpp"
#include "host/source_text.cpp"
#include "host/bridge.cpp"
