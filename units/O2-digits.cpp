#include "big_unsigned/decimal_chunks.cpp"
#include "big_unsigned/parse_decimal.cpp"
#include "intake/read_int_literal.cpp"
#include "emit/emit_byte_array.cpp"
