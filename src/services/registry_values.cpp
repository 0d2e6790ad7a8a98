// Typed reads of registry values for the session and option loaders.
#include <string>

#include "log/log.h"
#include "platform/registry/registry.h"
#include "platform/text/encoding.h"
#include "services/registry_keys.h"

std::wstring SessionKey(const std::wstring& name) {
  std::wstring key(kProgramKey);
  key += L'\\';
  key += name;
  return key;
}

namespace {

bool TakeString(const registry::Value& value, std::wstring_view key, std::wstring_view name, std::size_t max_chars,
                std::wstring* field) {
  if (value.type != registry::Type::String) {
    LogPrint(L"Registry value \"%s\" of \"%s\" is not a text; ignored", name, key);
    return false;
  }
  *field = value.text.substr(0, max_chars);
  return true;
}

bool TakeDword(const registry::Value& value, std::wstring_view key, std::wstring_view name, std::uint32_t* field) {
  if (value.type != registry::Type::Dword) {
    LogPrint(L"Registry value \"%s\" of \"%s\" is not a number; ignored", name, key);
    return false;
  }
  *field = value.dword;
  return true;
}

const registry::Value* FindIn(const std::vector<registry::Value>& values, std::wstring_view name) {
  for (const auto& v : values) {
    if (text::EqualsNoCase(v.name, name)) return &v;
  }
  return nullptr;
}

}  // namespace

bool ReadStringValue(std::wstring_view key, std::wstring_view name, std::size_t max_chars, std::wstring* field) {
  registry::Value value;
  if (registry::QueryValue(key, name, &value) != registry::ERROR_SUCCESS) return false;
  return TakeString(value, key, name, max_chars, field);
}

bool ReadDwordValue(std::wstring_view key, std::wstring_view name, std::uint32_t* field) {
  registry::Value value;
  if (registry::QueryValue(key, name, &value) != registry::ERROR_SUCCESS) return false;
  return TakeDword(value, key, name, field);
}

bool ReadDwordValue(std::wstring_view key, std::wstring_view name, std::int32_t* field) {
  std::uint32_t raw = 0;
  if (!ReadDwordValue(key, name, &raw)) return false;
  *field = static_cast<std::int32_t>(raw);
  return true;
}

bool TakeStringValue(const std::vector<registry::Value>& values, std::wstring_view key, std::wstring_view name,
                     std::size_t max_chars, std::wstring* field) {
  const registry::Value* v = FindIn(values, name);
  return v != nullptr && TakeString(*v, key, name, max_chars, field);
}

bool TakeDwordValue(const std::vector<registry::Value>& values, std::wstring_view key, std::wstring_view name,
                    std::uint32_t* field) {
  const registry::Value* v = FindIn(values, name);
  return v != nullptr && TakeDword(*v, key, name, field);
}

bool TakeDwordValue(const std::vector<registry::Value>& values, std::wstring_view key, std::wstring_view name,
                    std::int32_t* field) {
  std::uint32_t raw = 0;
  if (!TakeDwordValue(values, key, name, &raw)) return false;
  *field = static_cast<std::int32_t>(raw);
  return true;
}

void LogRegistryTrouble() {
  const std::filesystem::path moved = registry::TakeMovedAside();
  if (!moved.empty()) {
    LogPrint(L"The settings file could not be read and was moved to %s; the settings read before are kept",
             text::FromUtf8(moved.string()));
  }
  const std::wstring refused = registry::TakeRefusal();
  if (!refused.empty()) {
    LogPrint(L"The settings file %s %s; it is left as it is and not written",
             text::FromUtf8(registry::File().string()), refused);
  }
}
