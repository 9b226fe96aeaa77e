// The one call per expansion that the Rust side makes (host/bridge.rs), on the data of
// host/bridge.h.
#pragma once

#include "base/config.h"

#include <stdint.h>

#include "host/bridge.h"

extern "C" {

// Expands one use of a macro on its whole input and returns a morvane_status. Never unwinds;
// ends the process only when memory runs out.
int morvane_expand(uint8_t macro_id, const morvane_stream* input, const morvane_output* output);
}
