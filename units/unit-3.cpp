// Written by tools/write-units from sources.txt.
#include "big_unsigned/big_unsigned.cpp"
#include "big_unsigned/parse_decimal_split.cpp"
#include "src/literal_value.cpp"
#include "src/bytesmin.cpp"
#include "src/bytes.cpp"
#include "src/expand.cpp"
