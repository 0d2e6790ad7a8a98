// The registry's HKEY_LOCAL_MACHINE, kept in a text file in the registry export
// format. Keys are paths below the root ("Software\Brenlow\Corvane"), compared
// without regard to letter case. Every change is on disk when the call returns.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace registry {

enum : long {
  ERROR_SUCCESS = 0,
  ERROR_FILE_NOT_FOUND = 2,
  ERROR_ACCESS_DENIED = 5,    // also: the file could not be written
  ERROR_INVALID_PARAMETER = 87,  // a key or value name the file cannot hold
  ERROR_MORE_DATA = 234,
  ERROR_NO_MORE_ITEMS = 259,
};
enum class Type { String, Dword };

// Sets the file and loads it. A file that cannot be parsed is never
// overwritten: it is moved aside (TakeMovedAside names it) and the store starts
// empty. Without SetFile the default file ($XDG_CONFIG_HOME/corvane/registry.reg)
// is loaded on first use.
//
// File format: "Windows Registry Editor Version 5.00", a blank line, then one
// "[HKEY_LOCAL_MACHINE\key]" section per key with "name"="text" and
// "name"=dword:0000001e lines. In quoted texts a backslash is written as two
// backslashes, a quote as backslash-quote, a line feed as backslash-n and a
// carriage return as backslash-r. The file is UTF-8.
void SetFile(const std::filesystem::path& file);
const std::filesystem::path& File();
// The path a corrupt file was moved to, once: the next call returns empty.
std::filesystem::path TakeMovedAside();

struct Value {
  std::wstring name;
  Type type = Type::String;
  std::wstring text;
  std::uint32_t dword = 0;
};

long CreateKey(std::wstring_view key);          // creates the key and its parents
bool KeyExists(std::wstring_view key);
long SetString(std::wstring_view key, std::wstring_view name, std::wstring_view value);
long SetDword(std::wstring_view key, std::wstring_view name, std::uint32_t value);
// Writes several values (creating the key) in one change, in the order given.
long SetValues(std::wstring_view key, const std::vector<Value>& values);
long QueryValue(std::wstring_view key, std::wstring_view name, Value* out);
std::vector<Value> Values(std::wstring_view key);  // in stored order
// Subkey names of a key, in stored order; index past the end: ERROR_NO_MORE_ITEMS.
long EnumKey(std::wstring_view key, std::uint32_t index, std::wstring* name);
long DeleteKey(std::wstring_view key);  // with its subkeys

}  // namespace registry
