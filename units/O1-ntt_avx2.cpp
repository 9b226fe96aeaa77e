#include "big_unsigned/ntt_avx2.cpp"
#include "big_unsigned/ntt_avx2_transform.cpp"
