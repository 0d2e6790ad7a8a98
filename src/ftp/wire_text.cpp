// The wire's text form: UTF-8 with byte escapes, or one byte to one character.
#include "ftp/wire_text.h"

#include "ftp/features.h"
#include "platform/text/encoding.h"

bool WireIsUtf8() { return server_features.utf8; }

std::wstring FromWire(std::string_view bytes) {
  return WireIsUtf8() ? text::FromUtf8KeepingBytes(bytes) : text::Widen(bytes);
}

std::string ToWire(std::wstring_view text) {
  return WireIsUtf8() ? text::ToUtf8KeepingBytes(text) : text::Narrow(text);
}
