// Text on the control and listing connections. Once the server has offered
// UTF8 in its FEAT reply, names travel as UTF-8; otherwise one byte is one
// character, as for every server that does not offer it.
#pragma once

#include <string>
#include <string_view>

// True while the connected server's names are UTF-8 (reset at each connection).
bool WireIsUtf8();
// Bytes read from the server as text. In UTF-8, a byte that is no part of a
// valid sequence becomes U+DC00 + byte (U+DC80..U+DCFF, lone low surrogates that
// valid UTF-8 never yields), so a name that is not UTF-8 is shown with its
// bytes kept and ToWire gives exactly those bytes back (RETR, DELE, RNFR of a
// listed name ask for the name the server sent).
std::wstring FromWire(std::string_view bytes);
// Text as the bytes sent to the server: UTF-8 with the escapes above written
// back as their bytes, or each character's low 8 bits.
std::string ToWire(std::wstring_view text);
