// Written by tools/write-units from sources.txt.
#include "big_unsigned/ntt.cpp"
#include "big_unsigned/ntt_transform.cpp"
