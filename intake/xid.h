// Unicode identifier properties (UAX #31) for literal suffixes.
#pragma once

#include "base/config.h"

namespace morvane {

bool is_xid_start(char32_t c) noexcept;
bool is_xid_continue(char32_t c) noexcept;

}  // namespace morvane
