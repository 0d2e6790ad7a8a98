// Facts about one remote file asked of the server (SIZE), each only when the
// server offered the command in FEAT.
#pragma once

#include <cstdint>
#include <string_view>

// SIZE name: true with the byte count after a 213 reply; false with nothing sent
// when FEAT did not offer SIZE. The count is under the current TYPE: set TYPE I
// first for a byte count.
bool DoSize(int skt, std::wstring_view name, std::uint64_t* bytes);
