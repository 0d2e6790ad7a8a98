// Numbers typed into dialog edit fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// An unsigned decimal number, spaces around it allowed; nullopt for any other
// text (empty, signs, letters). Digits beyond 32 bits give the largest value.
std::optional<std::uint32_t> ParseUnsigned(std::wstring_view text);
// As the dialogs read it: text that is not a number reads as 0.
std::uint32_t ReadUnsigned(std::wstring_view text);
std::wstring ShowUnsigned(std::uint32_t value);
