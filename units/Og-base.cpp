#include "base/allocate.cpp"
#include "base/cpu.cpp"
#include "base/text.cpp"
