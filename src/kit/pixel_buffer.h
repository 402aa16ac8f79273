// Rows of pixels that are written before they are read, kept between frames.
#pragma once

#include <SDL.h>

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace kit::detail {

// Makes a vector's new elements without zeroing them: growing a row buffer that is about to be
// overwritten (by pixels read back from the renderer, or by a filter) then costs nothing.
template <typename T>
struct UnfilledAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnfilledAllocator<U>;
  };
  UnfilledAllocator() = default;
  template <typename U>
  UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

using PixelBuffer = std::vector<Uint32, UnfilledAllocator<Uint32>>;

}  // namespace kit::detail
