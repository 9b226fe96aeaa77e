// A failure that ends one expansion the way a Rust panic does: the compiler crossing
// catches it and panics with its text, so the compiler reports a failed expansion.
#pragma once

namespace morvane::host {

// Not a std::exception, whose header every file that raises one would pay for; the
// crossing catches it by name.
class Panic final {
 public:
  // `text` must outlive the panic: it is always a string literal.
  explicit Panic(const char* text) noexcept : text_(text) {}
  const char* what() const noexcept { return text_; }

 private:
  const char* text_;
};

}  // namespace morvane::host
