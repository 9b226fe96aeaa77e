// Owned room for items that are always written before they are read: no zero-filling pass
// over them, as a List's resize would make.
#pragma once

#include "base/config.h"

#include <stddef.h>
#include <stdint.h>

#include "base/allocate.h"
#include "base/checked.h"

namespace morvane::base {

// n items of a trivial type T, uninitialised, at an address that is a multiple of
// Alignment (a power of two): more than malloc's for whole-vector loads.
template <class T, size_t Alignment = alignof(T)>
class Buffer {
 public:
  Buffer() noexcept = default;
  explicit Buffer(size_t n) {
    if (n == 0) return;
    size_t count = n;
    // Items enough past the end that an aligned address falls within them.
    if (Alignment > alignof(T) && !checked_add(n, Alignment / sizeof(T), count)) out_of_memory();
    memory_ = allocate(count, sizeof(T));
    const uintptr_t address = reinterpret_cast<uintptr_t>(memory_);
    data_ = reinterpret_cast<T*>((address + (Alignment - 1)) & ~uintptr_t{Alignment - 1});
  }
  Buffer(Buffer&& other) noexcept : memory_(other.memory_), data_(other.data_) {
    other.memory_ = nullptr;
    other.data_ = nullptr;
  }
  Buffer& operator=(Buffer&& other) noexcept {
    if (this != &other) {
      deallocate(memory_);
      memory_ = other.memory_;
      data_ = other.data_;
      other.memory_ = nullptr;
      other.data_ = nullptr;
    }
    return *this;
  }
  ~Buffer() { deallocate(memory_); }

  T* get() const noexcept { return data_; }
  T& operator[](size_t i) const noexcept { return data_[i]; }

 private:
  void* memory_ = nullptr;
  T* data_ = nullptr;
};

}  // namespace morvane::base
