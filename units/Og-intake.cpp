#include "intake/xid.cpp"
#include "intake/macro_error.cpp"
