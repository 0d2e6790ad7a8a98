// The transmission size: the largest piece handed to one send.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kMaxTransSize = 4096;  // the transfer buffer's size
// The first-run value: the largest piece. Below 512 every data send would be
// followed by a pause, which makes uploads crawl on any link but a slow one.
inline constexpr std::uint32_t kDefaultTransSize = kMaxTransSize;

// 0 cannot be sent in pieces and becomes the default; more than the transfer
// buffer holds becomes its size.
inline std::uint32_t UsableTransSize(std::uint32_t size) {
  if (size == 0) return kDefaultTransSize;
  return size > kMaxTransSize ? kMaxTransSize : size;
}
