// The transmission size: the largest piece handed to one send.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kDefaultTransSize = 511;
inline constexpr std::uint32_t kMaxTransSize = 4096;  // the transfer buffer's size

// 0 cannot be sent in pieces and becomes the default; more than the transfer
// buffer holds becomes its size.
inline std::uint32_t UsableTransSize(std::uint32_t size) {
  if (size == 0) return kDefaultTransSize;
  return size > kMaxTransSize ? kMaxTransSize : size;
}
