#include "emit/emit_byte_array.cpp"
