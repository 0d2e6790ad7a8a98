// Typed reads of registry values for the session and option loaders.
#include <string>

#include "log/log.h"
#include "platform/registry/registry.h"
#include "settings/registry_keys.h"

// Builds session key paths and reads single typed values from the registry. Each read checks the
// result and the stored type before it assigns the field, so a caller can preset a default and
// ignore the return value, as LoadOptions does with Viewer.
std::wstring SessionKey(const std::wstring& name) {
  std::wstring key(kProgramKey);
  key += L'\\';
  key += name;
  return key;
}

bool ReadStringValue(std::wstring_view key, std::wstring_view name, std::size_t max_chars, std::wstring* field) {
  registry::Value value;
  if (registry::QueryValue(key, name, &value) != registry::ERROR_SUCCESS) return false;
  if (value.type != registry::Type::String) {
    LogPrint(L"Registry value \"%s\" of \"%s\" is not a text; ignored", name, key);
    return false;
  }
  if (value.text.size() > max_chars) value.text.resize(max_chars);
  *field = value.text;
  return true;
}

bool ReadDwordValue(std::wstring_view key, std::wstring_view name, std::uint32_t* field) {
  registry::Value value;
  if (registry::QueryValue(key, name, &value) != registry::ERROR_SUCCESS) return false;
  if (value.type != registry::Type::Dword) {
    LogPrint(L"Registry value \"%s\" of \"%s\" is not a number; ignored", name, key);
    return false;
  }
  *field = value.dword;
  return true;
}

// Reads through the unsigned overload, which does the type check and logging, then converts: a
// stored 0xFFFFFFFF arrives as -1. The local raw keeps the field unchanged on failure.
bool ReadDwordValue(std::wstring_view key, std::wstring_view name, std::int32_t* field) {
  std::uint32_t raw = 0;
  if (!ReadDwordValue(key, name, &raw)) return false;
  *field = static_cast<std::int32_t>(raw);
  return true;
}
