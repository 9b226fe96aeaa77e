#include "base/text.h"

#include <string.h>

#include "base/allocate.h"

namespace morvane::base {

Text::Text(size_t size, char fill) {
  reserve(size);
  if (size != 0) memset(data_, fill, size);
  size_ = size;
}

void Text::reserve(size_t capacity) {
  if (capacity > capacity_) deallocate(reallocate(capacity));
}

char* Text::reallocate(size_t capacity) {
  char* data = static_cast<char*>(allocate(capacity, 1));
  if (size_ != 0) memcpy(data, data_, size_);
  char* old = data_;
  data_ = data;
  capacity_ = capacity;
  return old;
}

char* Text::grow(size_t needed) {
  if (needed < size_) out_of_memory();  // the size wrapped around
  const size_t doubled = capacity_ * 2;
  return reallocate(needed > doubled ? needed : doubled < 16 ? 16 : doubled);
}

Text& Text::append(TextView text) {
  if (text.empty()) return *this;
  // `text` may lie in this very text: the old buffer goes only once it is copied.
  char* old = capacity_ - size_ < text.size() ? grow(size_ + text.size()) : nullptr;
  memcpy(data_ + size_, text.data(), text.size());
  size_ += text.size();
  deallocate(old);
  return *this;
}

void Text::release() noexcept { deallocate(data_); }

}  // namespace morvane::base
