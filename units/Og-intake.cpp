#include "intake/xid.cpp"
#include "intake/read_int_literal.cpp"
#include "intake/macro_error.cpp"
