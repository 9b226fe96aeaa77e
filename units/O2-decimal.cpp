#include "big_unsigned/decimal_chunks.cpp"
#include "big_unsigned/parse_decimal.cpp"
