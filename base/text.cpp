#include "base/text.h"

#include <string.h>

#include "base/allocate.h"

namespace morvane::base {

void Text::reserve(size_t capacity) {
  if (capacity <= capacity_) return;
  char* data = static_cast<char*>(allocate(capacity, 1));
  if (size_ != 0) memcpy(data, data_, size_);
  release();
  data_ = data;
  capacity_ = capacity;
}

void Text::grow(size_t needed) {
  if (needed < size_) out_of_memory();  // the size wrapped around
  const size_t doubled = capacity_ * 2;
  reserve(needed > doubled ? needed : doubled < 16 ? 16 : doubled);
}

Text& Text::append(TextView text) {
  if (text.empty()) return *this;
  if (capacity_ - size_ < text.size()) grow(size_ + text.size());
  memcpy(data_ + size_, text.data(), text.size());
  size_ += text.size();
  return *this;
}

void Text::release() noexcept { deallocate(data_); }

}  // namespace morvane::base
