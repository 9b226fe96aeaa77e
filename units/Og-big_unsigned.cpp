#include "big_unsigned/big_unsigned.cpp"
#include "big_unsigned/parse_decimal_split.cpp"
