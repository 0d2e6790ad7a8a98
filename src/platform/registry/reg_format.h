// Internal to the registry folder: the registry export text format.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry/store.h"

namespace registry::detail {

std::string Serialize(const Store& store);
// False (with a reason naming the line) when bytes are not a file this layer
// can read back; *out is then unchanged.
bool Parse(std::string_view bytes, Store* out, std::string* why);

}  // namespace registry::detail
