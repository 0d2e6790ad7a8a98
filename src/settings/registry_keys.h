// Where the settings live in the registry, and typed reads of single values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
