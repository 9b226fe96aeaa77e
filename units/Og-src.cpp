#include "src/literal_value.cpp"
#include "src/bytesmin.cpp"
#include "src/bytes.cpp"
#include "src/expand.cpp"
