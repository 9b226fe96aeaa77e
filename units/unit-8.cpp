// Written by tools/write-units from sources.txt.
#include "base/allocate.cpp"
#include "base/cpu.cpp"
#include "base/text.cpp"
