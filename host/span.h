// Where a token came from, as an opaque handle.
//
// The expanders never look inside a span: they copy it from an input token to an error,
// or use the call site. Whoever supplies the tokens gives the handles their meaning; the
// compiler crossing indexes its table of real spans with them, and the tests map them to
// byte ranges of their source text.
#pragma once

#include "base/config.h"

#include <stdint.h>

#include "host/bridge.h"

namespace morvane::host {

class Span {
 public:
  // Handle 0 is reserved for the macro invocation itself.
  static constexpr Span call_site() noexcept { return Span(0); }
  // As a token of the crossing carries it: the handle, and the flag of
  // resolved_at_call_site in the top bit.
  static constexpr Span from_crossing(uint64_t bits) noexcept { return Span(bits); }
  constexpr uint64_t crossing() const noexcept { return bits_; }

  // The same place, but the names in tokens that carry it resolve as at the macro's call
  // site, in the macro's own edition: how an error's `::core` path finds the core crate
  // from a user's crate of any edition, while the error still points at the user's token.
  constexpr Span resolved_at_call_site() const noexcept {
    return Span(bits_ | MORVANE_SPAN_RESOLVED_AT_CALL_SITE);
  }

 private:
  constexpr explicit Span(uint64_t bits) noexcept : bits_(bits) {}
  uint64_t bits_;
};

}  // namespace morvane::host
