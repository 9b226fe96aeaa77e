// The core's side of the compiler crossing (bridge.h): how each expansion's result leaves
// through the output callbacks. The input needs nothing of its own: checked_stream
// (token_stream.h) reads it where it lies.
#pragma once

#include "host/bridge.h"
#include "host/output.h"

namespace morvane::host {

// Hands a successful expansion's output to the compiler, as text or as flat tokens, and
// returns morvane_expand's status for it; hands nothing for an output that needs the whole
// input, whose status says so.
int send_output(const Output& result, const morvane_output& output);

// Hands the text of a failed expansion to the compiler. Returns the status for failure.
int send_failure(const char* text, const morvane_output& output);

}  // namespace morvane::host
