// The entries one listing line gives.
#include "listing/parsers.h"

// Entries fill a fixed array of two in the order they are added, and one that finds it full is
// dropped silently. Texts are copied, so they stay valid after the line's buffer is reused.
void ParsedLine::AddDirectory(std::wstring_view name) {
  if (count >= static_cast<int>(entries.size())) return;
  ListingEntry& e = entries[static_cast<std::size_t>(count++)];
  e.kind = ListingEntry::Kind::Directory;
  e.name.assign(name);
  e.date.clear();
  e.size.clear();
}

void ParsedLine::AddFile(std::wstring_view name, std::wstring_view date, std::wstring_view size) {
  if (count >= static_cast<int>(entries.size())) return;
  ListingEntry& e = entries[static_cast<std::size_t>(count++)];
  e.kind = ListingEntry::Kind::File;
  e.name.assign(name);
  e.date.assign(date);
  e.size.assign(size);
}
