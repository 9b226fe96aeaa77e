// Written by tools/write-units from sources.txt.
#include "intake/xid.cpp"
#include "intake/scan_int_text.cpp"
#include "intake/read_int_literal.cpp"
#include "intake/macro_error.cpp"
#include "emit/emit_byte_array.cpp"
