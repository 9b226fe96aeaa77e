// Where a token came from, as an opaque handle.
//
// The expanders never look inside a span: they copy it from an input token to an error,
// or use the call site. Whoever supplies the tokens gives the handles their meaning; the
// compiler crossing indexes its table of real spans with them, and the tests map them to
// byte ranges of their source text.
#pragma once

#include <stdint.h>

namespace morvane::host {

class Span {
 public:
  using Handle = uint64_t;

  // Handle 0 is reserved for the macro invocation itself.
  static constexpr Span call_site() noexcept { return Span(0); }
  static constexpr Span from_handle(Handle handle) noexcept { return Span(handle); }

  constexpr Handle handle() const noexcept { return handle_; }

  friend constexpr bool operator==(Span, Span) noexcept = default;

 private:
  constexpr explicit Span(Handle handle) noexcept : handle_(handle) {}
  Handle handle_;
};

}  // namespace morvane::host
