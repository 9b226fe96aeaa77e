// The tests work in std::string and std::vector; the core in its own light types. This
// prints the core's texts in failure messages and converts both ways.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "base/byte_view.h"
#include "base/text.h"

namespace morvane::base {

inline std::ostream& operator<<(std::ostream& out, TextView text) {
  return out.write(text.data(), static_cast<std::streamsize>(text.size()));
}
inline std::ostream& operator<<(std::ostream& out, const Text& text) { return out << text.view(); }

}  // namespace morvane::base

namespace morvane::testing {

inline std::string str(base::TextView text) { return std::string(text.data(), text.size()); }

inline std::vector<std::uint8_t> to_vector(base::ByteView bytes) {
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace morvane::testing
