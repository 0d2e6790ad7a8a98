// Shared pieces of the connection dialog's procedures.
#pragma once

#include <cstddef>

#include "resources/ids.h"

// Every text is read from a field with room for 79 characters, terminator
// included.
constexpr std::size_t kFieldMax = 78;
