// Where the settings live in the registry, and typed reads of single values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"

inline constexpr std::wstring_view kProgramKey = L"Software\\Brenlow\\Corvane";
inline constexpr std::wstring_view kInstallKey = L"Software\\Apps\\Brenlow Corvane";

// The key of a saved session.
std::wstring SessionKey(const std::wstring& name);

// Read one value into a field. A missing value leaves the field as it is and
// returns false; so does a value of the other type, which is also logged. A text
// longer than max_chars is cut to max_chars.
bool ReadStringValue(std::wstring_view key, std::wstring_view name, std::size_t max_chars, std::wstring* field);
bool ReadDwordValue(std::wstring_view key, std::wstring_view name, std::uint32_t* field);
bool ReadDwordValue(std::wstring_view key, std::wstring_view name, std::int32_t* field);

// The same rules for one value of a key read whole (registry::KeyValues), so a
// loader reads all its values from one reading of the file.
bool TakeStringValue(const std::vector<registry::Value>& values, std::wstring_view key, std::wstring_view name,
                     std::size_t max_chars, std::wstring* field);
bool TakeDwordValue(const std::vector<registry::Value>& values, std::wstring_view key, std::wstring_view name,
                    std::uint32_t* field);
bool TakeDwordValue(const std::vector<registry::Value>& values, std::wstring_view key, std::wstring_view name,
                    std::int32_t* field);

// Logs, once each, a registry file moved aside or refused since the last call
// (another program, or a hand, spoiled it while this one runs).
void LogRegistryTrouble();
