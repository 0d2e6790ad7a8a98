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
// Other: a value line this layer does not read (hex:, a dword of more than
// eight digits, ...). It is kept as written; text holds the line. Values of this
// type cannot be written.
enum class Type { String, Dword, Other };

// Sets the file and loads it. A file whose structure is damaged (no header, a
// key line without "]", a key outside HKEY_LOCAL_MACHINE, a value before the
// first key) is never overwritten: it is moved aside (TakeMovedAside names it).
// At the first load the store then starts empty; when the file is spoiled from
// outside during a run, the last good contents stay in memory and the next
// write is made from them, so the sessions survive. A file that is not a
// regular file (a FIFO, a device, a link to one) or is larger than 16 MiB is
// neither read nor written, nor moved (TakeRefusal says why); the store starts
// empty. Opening never blocks. Without SetFile the default file
// ($XDG_CONFIG_HOME/corvane/registry.reg) is loaded on first use.
//
// File format: "Windows Registry Editor Version 5.00", a blank line, then one
// "[HKEY_LOCAL_MACHINE\key]" section per key with "name"="text" and
// "name"=dword:0000001e lines. In quoted texts a backslash is written as two
// backslashes, a quote as backslash-quote, a line feed as backslash-n and a
// carriage return as backslash-r. The file is UTF-8; bytes that are not valid
// UTF-8 are kept as they are (text::FromUtf8KeepingBytes), so names differing
// only in them stay apart. A UTF-16 file with a byte-order mark is read too.
// A line this layer does not understand is kept and written back unchanged;
// the file is written back in the encoding and line ends it was read in.
void SetFile(const std::filesystem::path& file);
const std::filesystem::path& File();
// The path a corrupt file was moved to, once: the next call returns empty.
std::filesystem::path TakeMovedAside();
// Why the file was neither read nor written ("is a FIFO, not a regular file",
// "is larger than 16 MiB"), once; empty when it was not refused.
std::wstring TakeRefusal();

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
// All values of a key from one reading of the file; ERROR_FILE_NOT_FOUND (and
// *out empty) when the key does not exist.
long KeyValues(std::wstring_view key, std::vector<Value>* out);
// Subkey names of a key, in stored order; index past the end: ERROR_NO_MORE_ITEMS.
long EnumKey(std::wstring_view key, std::uint32_t index, std::wstring* name);
long DeleteKey(std::wstring_view key);  // with its subkeys

}  // namespace registry
