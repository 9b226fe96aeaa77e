#include "emit/emit_byte_array.h"

namespace morvane {

using host::Delimiter;
using host::Group;
using host::Literal;
using host::Punct;
using host::Spacing;
using host::Span;
using host::TokenStream;

TokenStream emit_byte_array(base::ByteView bytes) {
  TokenStream array;
  TokenStream elements;
  elements.reserve(bytes.empty() ? 0 : 2 * bytes.size() - 1);
  size_t emitted = 0;
  for (const uint8_t byte : bytes) {
    if (emitted > 0) elements.push_back(Punct(',', Spacing::Alone, Span::call_site()));
    ++emitted;
    elements.push_back(Literal::u8_suffixed(byte));
  }
  array.push_back(Group(Delimiter::Bracket, base::move(elements)));
  return array;
}

}  // namespace morvane
