// What every parsed line must hold, whatever the input.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "listing/host_types.h"
#include "listing/parsers.h"

inline void CheckParsedLine(const ParsedLine& parsed, std::wstring_view line, std::int32_t type) {
  if (parsed.count < 0 || parsed.count > 2) std::abort();
  for (int i = 0; i < parsed.count; ++i) {
    const ListingEntry& e = parsed.entries[static_cast<std::size_t>(i)];
    if (e.date.size() > (type == TYPE_WINDOWS_NT ? kNtDateTextLimit : kDateTextLimit)) std::abort();
    if (e.size.size() > kSizeTextLimit) std::abort();
    if (e.name.size() > line.size() + 1) std::abort();
    if (e.kind == ListingEntry::Kind::Directory && (!e.date.empty() || !e.size.empty())) std::abort();
  }
}

// The first input byte chooses the host type: 0..17 and a few values outside the
// table, which read like Auto Detect.
inline std::int32_t TypeFromByte(std::uint8_t byte) { return kTypeBase + static_cast<std::int32_t>(byte % 20); }
