// The digit of every number here: 64 bits on every machine, the widest word whose products
// the compilers of 64-bit machines form in one instruction, so every digit step costs the
// least there.
#pragma once

#include "base/config.h"

#include <stdint.h>

namespace morvane::big_unsigned::detail {

using Limb = uint64_t;

inline constexpr unsigned kLimbBits = 64;

}  // namespace morvane::big_unsigned::detail
