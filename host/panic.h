// A failure that ends one expansion the way a Rust panic ends a Rust macro's: an expander
// returns it in place of its tokens, and the compiler crossing reports it to the compiler
// as a failed expansion that carries its text. A value, like every failure of the core: no
// C++ exception is ever raised.
#pragma once

#include "base/config.h"

namespace morvane::host {

class Panic final {
 public:
  // `text` must outlive the panic: it is always a string literal.
  explicit Panic(const char* text) noexcept : text_(text) {}
  const char* what() const noexcept { return text_; }

 private:
  const char* text_;
};

}  // namespace morvane::host
