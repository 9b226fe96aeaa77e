// A failure that ends one expansion the way a Rust panic does: the compiler crossing
// catches it and panics with its text, so the compiler reports a failed expansion.
#pragma once

#include <exception>

namespace morvane::host {

class Panic final : public std::exception {
 public:
  // `text` must outlive the panic: it is always a string literal.
  explicit Panic(const char* text) noexcept : text_(text) {}
  const char* what() const noexcept override { return text_; }

 private:
  const char* text_;
};

}  // namespace morvane::host
