// Internal to the registry folder: the keys and values in memory.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"

namespace registry::detail {

// One line of a key: a value this layer reads, or a line it does not
// understand (a value type such as hex:, a dword of nine digits, a NUL, a
// comment), kept as written and written back unchanged. A kept line whose value
// name could be read answers to that name as Type::Other, and a write of that
// name replaces it.
struct Entry {
  Value value;
  std::string raw;     // the kept line's bytes; empty for a value this layer reads
  bool named = true;   // a kept line: its value name was read
  bool Kept() const { return !raw.empty(); }
};

struct Key {
  std::wstring path;  // below the root, components joined by "\", stored spelling
  std::vector<Entry> entries;

  // The readable values and the named kept lines (as Type::Other), in order.
  std::vector<Value> Values() const;
  const Entry* FindEntry(std::wstring_view name) const;
};

// How the file was written, so that it is written back the same way.
enum class Encoding { Utf8, Utf8Bom, Utf16Le, Utf16Be };

// Keys in stored order; a key's parents come before it.
struct Store {
  std::vector<Key> keys;
  std::vector<std::string> preamble;  // kept lines between the header and the first key
  Encoding encoding = Encoding::Utf8;
  bool crlf = false;

  Key* Find(std::wstring_view path);
  // Finds or creates the key and its missing parents.
  Key& Create(std::wstring_view path);
  // Direct subkey names of path in stored order ("" is the root).
  std::vector<std::wstring> Subkeys(std::wstring_view path) const;
  // Removes the key and everything below it; false when it is missing.
  bool Erase(std::wstring_view path);
  // True when the store holds no key and no kept line.
  bool Empty() const { return keys.empty() && preamble.empty(); }
};

// The canonical form of a key path (no leading, trailing or doubled "\"), or
// nullopt when a component holds a character the file cannot carry.
std::optional<std::wstring> CanonicalKey(std::wstring_view key);
bool SameName(std::wstring_view a, std::wstring_view b);

// Sets a readable value, replacing a value or named kept line of that name.
void SetValue(Key& key, const Value& value);
// Appends a line of the file as it stands (reading); returns it.
Entry& AddEntry(Key& key, Entry entry);

}  // namespace registry::detail
