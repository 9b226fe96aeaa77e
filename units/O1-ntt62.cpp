#include "big_unsigned/ntt.cpp"
#include "big_unsigned/ntt62.cpp"
#include "big_unsigned/ntt62_transform.cpp"
