// A growable array, in place of std::vector (base/README.md says why).
#pragma once

#include "base/config.h"

#include <stddef.h>
#include <string.h>

#include <initializer_list>
#include <new>

#include "base/allocate.h"
#include "base/checked.h"
#include "base/move.h"

namespace morvane::base {

template <class T>
class List {
 public:
  List() noexcept = default;
  List(std::initializer_list<T> items) {
    reserve(items.size());
    for (const T& item : items) push_back(item);
  }
  // `size` value-initialised elements: zeros, for numbers.
  explicit List(size_t size) { resize(size); }
  List(const List& other) {
    reserve(other.size_);
    for (const T& item : other) push_back(item);
  }
  List(List&& other) noexcept : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
  }
  List& operator=(const List& other) {
    if (this != &other) {
      List copy(other);
      *this = base::move(copy);
    }
    return *this;
  }
  List& operator=(List&& other) noexcept {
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
  ~List() { release(); }

  size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  size_t capacity() const noexcept { return capacity_; }
  T* data() noexcept { return data_; }
  const T* data() const noexcept { return data_; }
  T& operator[](size_t i) noexcept { return data_[i]; }
  const T& operator[](size_t i) const noexcept { return data_[i]; }
  T* begin() noexcept { return data_; }
  T* end() noexcept { return data_ + size_; }
  const T* begin() const noexcept { return data_; }
  const T* end() const noexcept { return data_ + size_; }
  T& back() noexcept { return data_[size_ - 1]; }
  const T& back() const noexcept { return data_[size_ - 1]; }

  void reserve(size_t capacity) {
    if (capacity > capacity_) reallocate(capacity);
  }
  void push_back(const T& item) { emplace_back(item); }
  void push_back(T&& item) { emplace_back(base::move(item)); }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (size_ == capacity_) {
      // Built before the move, as the arguments may live in this list.
      T item(base::forward<Args>(args)...);
      grow(size_ + 1);
      return *new (data_ + size_++) T(base::move(item));
    }
    return *new (data_ + size_++) T(base::forward<Args>(args)...);
  }
  void pop_back() noexcept { data_[--size_].~T(); }
  void clear() noexcept { shrink(0); }
  // Drops elements from the end, or appends value-initialised ones.
  void resize(size_t size) {
    if (size <= size_) {
      shrink(size);
      return;
    }
    reserve(size);
    for (; size_ < size; ++size_) new (data_ + size_) T();
  }
  // Copies count items to the end, in one memcpy where T allows, so no zero-filling resize
  // or per-item capacity check comes first. The items may be elements of this list.
  void append(const T* items, size_t count) {
    size_t size = 0;
    if (!checked_add(size_, count, size)) out_of_memory();
    if (size <= capacity_) {
      copy_to(data_ + size_, items, count);
      size_ = size;
      return;
    }
    // A new buffer gets the items before the old one goes, as they may live in it.
    List grown;
    grown.reallocate(size);
    copy_to(grown.data_ + size_, items, count);
    for (size_t i = 0; i < size_; ++i) new (grown.data_ + i) T(base::move(data_[i]));
    grown.size_ = size;
    *this = base::move(grown);
  }
  // Moves every element of `other` to the end of this list.
  void append(List&& other) {
    if (size_ == 0) {
      *this = base::move(other);
      return;
    }
    reserve(size_ + other.size_);
    for (T& item : other) new (data_ + size_++) T(base::move(item));
    other.clear();
  }

 private:
  void grow(size_t needed) {
    if (needed == 0) out_of_memory();  // the size wrapped around
    const size_t doubled = capacity_ * 2;
    reallocate(needed > doubled ? needed : doubled < 4 ? 4 : doubled);
  }
  void reallocate(size_t capacity) {
    T* data = static_cast<T*>(allocate(capacity, sizeof(T)));
    if constexpr (kTriviallyCopyable<T>) {
      if (size_ != 0) memcpy(static_cast<void*>(data), data_, size_ * sizeof(T));
    } else {
      for (size_t i = 0; i < size_; ++i) {
        new (data + i) T(base::move(data_[i]));
        data_[i].~T();
      }
    }
    deallocate(data_);
    data_ = data;
    capacity_ = capacity;
  }
  static void copy_to(T* to, const T* items, size_t count) {
    if constexpr (kTriviallyCopyable<T>) {
      if (count != 0) memcpy(static_cast<void*>(to), items, count * sizeof(T));
    } else {
      for (size_t i = 0; i < count; ++i) new (to + i) T(items[i]);
    }
  }
  void shrink(size_t size) noexcept {
    if constexpr (!kTriviallyCopyable<T>) {
      // By pointers, in which GCC sees no loop of more iterations than memory holds.
      for (T* item = data_ + size_; item != data_ + size;) (--item)->~T();
    }
    size_ = size;
  }
  void release() noexcept {
    shrink(0);
    deallocate(data_);
    data_ = nullptr;
    capacity_ = 0;
  }

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace morvane::base
