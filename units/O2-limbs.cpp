#include "big_unsigned/limbs.cpp"
#include "big_unsigned/multiply.cpp"
#include "big_unsigned/from_radix_digits.cpp"
#include "big_unsigned/big_endian_bytes.cpp"
