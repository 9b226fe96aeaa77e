// Written by tools/write-units from sources.txt.
#include "big_unsigned/decimal_chunks.cpp"
#include "big_unsigned/parse_decimal.cpp"
