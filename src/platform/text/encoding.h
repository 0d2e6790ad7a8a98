// The wire and script files are 8-bit; the user interface, registry and file
// names are wide. Conversions keep one byte for one character.
#pragma once

#include <string>
#include <string_view>

namespace text {

// Each byte becomes the character of the same value (0..255).
std::wstring Widen(std::string_view bytes);
// Each character keeps its low 8 bits.
std::string Narrow(std::wstring_view wide);
// Host file-system names and terminal output are UTF-8.
std::string ToUtf8(std::wstring_view wide);
std::wstring FromUtf8(std::string_view utf8);
// Lossless forms for stored texts: a byte that is not part of valid UTF-8
// (shortest form, no surrogates, at most U+10FFFF) becomes the character
// U+DC00 + byte, and ToUtf8KeepingBytes writes such characters back as those
// bytes, so any byte string survives FromUtf8KeepingBytes and back unchanged.
std::wstring FromUtf8KeepingBytes(std::string_view bytes);
std::string ToUtf8KeepingBytes(std::wstring_view wide);
// Byte strings compared with a..z folded to upper case, other bytes as they are.
bool EqualsNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);

}  // namespace text
