// Byte strings: TextView borrows one, Text owns one, in place of std::string_view and
// std::string (base/README.md says why).
#pragma once

#include "base/config.h"

#include <stddef.h>

#include "base/allocate.h"
#include "base/move.h"

namespace morvane::base {

class Text;
class TextView;

// Any contiguous byte string: Text, TextView, std::string, std::string_view.
template <class String, class = void>
inline constexpr bool kByteString = false;
template <class String>
inline constexpr bool
    kByteString<String, decltype(accept<const char*>(declval<const String&>().data()),
                                 accept<size_t>(declval<const String&>().size()))> = true;

// A byte string of another library that is made from a pointer and a length, such as
// std::string or std::string_view: Text and TextView convert to one without its header.
// Being a byte string keeps out aggregates that a pointer and a number happen to initialise.
template <class String, class = void>
inline constexpr bool kForeignString = false;
template <class String>
inline constexpr bool
    kForeignString<String, decltype(void(String(declval<const char*>(), declval<size_t>())))> =
        !kSameType<String, Text> && !kSameType<String, TextView> && kByteString<String>;

class TextView {
 public:
  constexpr TextView() noexcept = default;
  constexpr TextView(const char* data, size_t size) noexcept : data_(data), size_(size) {}
  constexpr TextView(const char* text) noexcept : data_(text), size_(length_of(text)) {}
  template <class String, EnableIf<kByteString<String>> = 0>
  constexpr TextView(const String& text) noexcept : data_(text.data()), size_(text.size()) {}

  template <class String, EnableIf<kForeignString<String>> = 0>
  operator String() const {
    return String(data_, size_);
  }

  constexpr const char* data() const noexcept { return data_; }
  constexpr size_t size() const noexcept { return size_; }
  constexpr bool empty() const noexcept { return size_ == 0; }
  constexpr char operator[](size_t i) const noexcept { return data_[i]; }
  constexpr const char* begin() const noexcept { return data_; }
  constexpr const char* end() const noexcept { return data_ + size_; }

  // The bytes from `start` on, at most `count` of them; `start` must not pass the end.
  constexpr TextView substr(size_t start, size_t count = size_t(-1)) const noexcept {
    const size_t rest = size_ - start;
    return TextView(data_ + start, count < rest ? count : rest);
  }
  constexpr bool starts_with(char c) const noexcept { return size_ != 0 && data_[0] == c; }
  constexpr bool starts_with(TextView prefix) const noexcept {
    return size_ >= prefix.size_ && equal(substr(0, prefix.size_), prefix);
  }

  // strlen, also in constant expressions.
  static constexpr size_t length_of(const char* text) noexcept {
    size_t n = 0;
    while (text[n] != '\0') ++n;
    return n;
  }

  static constexpr bool equal(TextView a, TextView b) noexcept {
    if (a.size_ != b.size_) return false;
    for (size_t i = 0; i < a.size_; ++i) {
      if (a.data_[i] != b.data_[i]) return false;
    }
    return true;
  }

 private:
  const char* data_ = "";
  size_t size_ = 0;
};

// At namespace scope, not a hidden friend, so that it also compares a Text or a std::string
// with a string literal.
constexpr bool operator==(TextView a, TextView b) noexcept { return TextView::equal(a, b); }
constexpr bool operator!=(TextView a, TextView b) noexcept { return !TextView::equal(a, b); }

// An owned byte string. Not terminated: data() holds exactly size() bytes.
class Text {
 public:
  Text() noexcept = default;
  Text(TextView text) { append(text); }
  Text(const char* text) : Text(TextView(text)) {}
  template <class String, EnableIf<kByteString<String>> = 0>
  Text(const String& text) : Text(TextView(text.data(), text.size())) {}
  Text(const Text& other) : Text(other.view()) {}
  // `size` copies of `fill`, for a text that is then written in place.
  Text(size_t size, char fill);
  Text(Text&& other) noexcept : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
  }
  Text& operator=(const Text& other) {
    if (this != &other) {
      size_ = 0;
      append(other.view());
    }
    return *this;
  }
  Text& operator=(Text&& other) noexcept {
    if (this != &other) {
      release();
      data_ = other.data_;
      size_ = other.size_;
      capacity_ = other.capacity_;
      other.data_ = nullptr;
      other.size_ = other.capacity_ = 0;
    }
    return *this;
  }
  ~Text() { release(); }

  template <class String, EnableIf<kForeignString<String>> = 0>
  operator String() const {
    return String(data(), size_);
  }

  const char* data() const noexcept { return size_ == 0 ? "" : data_; }
  // The bytes to write in place; null for an empty text.
  char* mutable_data() noexcept { return data_; }
  size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  char operator[](size_t i) const noexcept { return data_[i]; }
  const char* begin() const noexcept { return data(); }
  const char* end() const noexcept { return data() + size_; }
  TextView view() const noexcept { return TextView(data(), size_); }

  void reserve(size_t capacity);
  void push_back(char c) {
    if (size_ == capacity_) deallocate(grow(size_ + 1));
    data_[size_++] = c;
  }
  Text& append(TextView text);
  Text& operator+=(TextView text) { return append(text); }
  Text& operator+=(char c) {
    push_back(c);
    return *this;
  }

 private:
  // Each moves the text to a new buffer and returns the old one, for the caller to free.
  char* reallocate(size_t capacity);
  char* grow(size_t needed);
  void release() noexcept;

  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

inline Text operator+(TextView a, TextView b) {
  Text text;
  text.reserve(a.size() + b.size());
  text.append(a);
  text.append(b);
  return text;
}

}  // namespace morvane::base
