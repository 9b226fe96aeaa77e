// A borrowed run of bytes, in place of std::span<const uint8_t> (base/README.md says why).
#pragma once

#include "base/config.h"

#include <stddef.h>
#include <stdint.h>

#include "base/move.h"

namespace morvane::base {

class ByteView {
 public:
  constexpr ByteView() noexcept = default;
  constexpr ByteView(const uint8_t* data, size_t size) noexcept : data_(data), size_(size) {}
  // Any contiguous byte container: base::List<uint8_t>, std::vector<uint8_t>, std::array.
  template <class Bytes, class = decltype(accept<const uint8_t*>(declval<const Bytes&>().data()),
                                          accept<size_t>(declval<const Bytes&>().size()))>
  constexpr ByteView(const Bytes& bytes) noexcept : data_(bytes.data()), size_(bytes.size()) {}

  constexpr const uint8_t* data() const noexcept { return data_; }
  constexpr size_t size() const noexcept { return size_; }
  constexpr bool empty() const noexcept { return size_ == 0; }
  constexpr const uint8_t* begin() const noexcept { return data_; }
  constexpr const uint8_t* end() const noexcept { return data_ + size_; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace morvane::base
