// Internal to the registry folder: the keys and values in memory.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"

namespace registry::detail {

struct Key {
  std::wstring path;  // below the root, components joined by "\", stored spelling
  std::vector<Value> values;
};

// Keys in stored order; a key's parents come before it.
struct Store {
  std::vector<Key> keys;

  Key* Find(std::wstring_view path);
  // Finds or creates the key and its missing parents.
  Key& Create(std::wstring_view path);
  // Direct subkey names of path in stored order ("" is the root).
  std::vector<std::wstring> Subkeys(std::wstring_view path) const;
  // Removes the key and everything below it; false when it is missing.
  bool Erase(std::wstring_view path);
};

// The canonical form of a key path (no leading, trailing or doubled "\"), or
// nullopt when a component holds a character the file cannot carry.
std::optional<std::wstring> CanonicalKey(std::wstring_view key);
bool SameName(std::wstring_view a, std::wstring_view b);

void SetValue(Key& key, const Value& value);

}  // namespace registry::detail
