// The in-memory keys: canonical key paths, finding, creating, listing and
// erasing keys, and setting a key's values.
#include "platform/registry/store.h"

#include "platform/text/encoding.h"

namespace registry::detail {

bool SameName(std::wstring_view a, std::wstring_view b) { return text::EqualsNoCase(a, b); }

// Splits at runs of backslashes and joins the parts with single ones: "\A\\B\" gives "A\B". Empty
// input, or backslashes alone, gives "", which stands for the root.
std::optional<std::wstring> CanonicalKey(std::wstring_view key) {
  std::wstring out;
  std::size_t i = 0;
  while (i < key.size()) {
    while (i < key.size() && key[i] == L'\\') ++i;
    std::size_t j = i;
    while (j < key.size() && key[j] != L'\\') ++j;
    if (j > i) {
      for (std::size_t k = i; k < j; ++k) {
        // A section header is one line ending in "]".
        if (key[k] < 32 || key[k] == 0x7F) return std::nullopt;
      }
      if (!out.empty()) out += L'\\';
      out.append(key.substr(i, j - i));
    }
    i = j;
  }
  return out;
}

Key* Store::Find(std::wstring_view path) {
  for (auto& k : keys) {
    if (SameName(k.path, path)) return &k;
  }
  return nullptr;
}

// Parents are created first, which keeps them ahead of their children in keys. The reference, like
// a pointer from Find, holds only until keys grows or is rebuilt.
Key& Store::Create(std::wstring_view path) {
  if (Key* k = Find(path)) return *k;
  const std::size_t cut = path.rfind(L'\\');
  if (cut != std::wstring_view::npos) Create(path.substr(0, cut));
  keys.push_back(Key{std::wstring(path), {}});
  return keys.back();
}

namespace {
// True when path lies below parent ("" being the root); sets *direct when it is
// a direct child.
bool Below(std::wstring_view path, std::wstring_view parent, bool* direct) {
  std::wstring_view rest;
  if (parent.empty()) {
    rest = path;
  } else {
    // The length test keeps the index in range and rules out parent itself; the separator test
    // keeps "ABC" from counting as below "A".
    if (path.size() <= parent.size() + 1 || path[parent.size()] != L'\\' ||
        !SameName(path.substr(0, parent.size()), parent))
      return false;
    rest = path.substr(parent.size() + 1);
  }
  if (rest.empty()) return false;
  if (direct) *direct = rest.find(L'\\') == std::wstring_view::npos;
  return true;
}
}  // namespace

std::vector<std::wstring> Store::Subkeys(std::wstring_view path) const {
  std::vector<std::wstring> names;
  for (const auto& k : keys) {
    bool direct = false;
    if (Below(k.path, path, &direct) && direct) {
      // Cutting by length works even when the spelling differs in case, because SameName only
      // matches texts of equal length.
      names.push_back(path.empty() ? k.path : k.path.substr(path.size() + 1));
    }
  }
  return names;
}

bool Store::Erase(std::wstring_view path) {
  bool found = false;
  std::vector<Key> kept;
  kept.reserve(keys.size());
  for (auto& k : keys) {
    if (SameName(k.path, path)) {
      found = true;
    } else if (!Below(k.path, path, nullptr)) {
      kept.push_back(std::move(k));
    }
  }
  keys = std::move(kept);
  return found;
}

std::vector<Value> Key::Values() const {
  std::vector<Value> out;
  out.reserve(entries.size());
  for (const auto& e : entries) {
    if (e.named) out.push_back(e.value);
  }
  return out;
}

const Entry* Key::FindEntry(std::wstring_view name) const {
  for (const auto& e : entries) {
    if (e.named && SameName(e.value.name, name)) return &e;
  }
  return nullptr;
}

void SetValue(Key& key, const Value& value) {
  Value stored = value;
  if (stored.type == Type::Dword) stored.text.clear();
  for (auto& e : key.entries) {
    if (e.named && SameName(e.value.name, value.name)) {
      stored.name = e.value.name;
      // The entry keeps its place and its stored spelling; the empty raw turns a kept line into a
      // readable value.
      e = Entry{stored, {}, true};
      return;
    }
  }
  key.entries.push_back(Entry{stored, {}, true});
}

Entry& AddEntry(Key& key, Entry entry) {
  // A later line of the same name wins, as a second write would.
  if (entry.named) {
    for (auto& e : key.entries) {
      if (e.named && SameName(e.value.name, entry.value.name)) {
        // Unlike SetValue, this leaves raw in place, so a kept line stays a kept line.
        entry.value.name = e.value.name;
        e = std::move(entry);
        return e;
      }
    }
  }
  key.entries.push_back(std::move(entry));
  return key.entries.back();
}

}  // namespace registry::detail
