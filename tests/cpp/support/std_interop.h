// The tests work in std::string; the core in its own light texts, which convert to it. This
// prints them in failure messages.
#pragma once

#include <ostream>

#include "base/text.h"

namespace morvane::base {

inline std::ostream& operator<<(std::ostream& out, TextView text) {
  return out.write(text.data(), static_cast<std::streamsize>(text.size()));
}
inline std::ostream& operator<<(std::ostream& out, const Text& text) { return out << text.view(); }

}  // namespace morvane::base
