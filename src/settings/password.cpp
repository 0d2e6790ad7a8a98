// The stored form of passwords: a reversible scramble read by earlier
// installations, so it never changes. It hides a password from a glance, it does
// not protect it.
#include <cstdint>
#include <string>

#include "platform/text/encoding.h"
#include "settings/sessions.h"
#include "state/session_profile.h"

namespace {

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  return -1;
}

}  // namespace

bool IsAnonymousUser(const std::wstring& user) {
  return text::EqualsNoCase(std::wstring_view(user), std::wstring_view(L"anonymous"));
}

std::wstring EncodePassword(const std::wstring& user, const std::wstring& plain) {
  if (IsAnonymousUser(user)) return plain;
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring stored;
  stored.reserve(plain.size() * 2);
  for (std::size_t i = 0; i < plain.size(); ++i) {
    unsigned code = (static_cast<unsigned>(plain[i]) & 0xFF);
    unsigned v = (code + static_cast<unsigned>(i)) & 0xFF;
    stored.push_back(kDigits[v >> 4]);
    stored.push_back(kDigits[v & 0xF]);
  }
  return stored;
}

// A hand-edited stored form can be of odd length or hold other characters:
// decoding stops at the first pair that is not two hexadecimal digits, and a
// single last character is dropped.
std::wstring DecodePassword(const std::wstring& user, const std::wstring& stored) {
  if (IsAnonymousUser(user)) return stored;
  std::wstring plain;
  plain.reserve(stored.size() / 2);
  for (std::size_t k = 0; k + 1 < stored.size(); k += 2) {
    int high = HexValue(stored[k]);
    int low = HexValue(stored[k + 1]);
    if (high < 0 || low < 0) break;
    unsigned v = static_cast<unsigned>(high * 16 + low);
    unsigned position = static_cast<unsigned>(k / 2);
    plain.push_back(static_cast<wchar_t>((v - position) & 0xFF));
  }
  return plain;
}

bool StoredPasswordIsWellFormed(const std::wstring& stored) {
  if (stored.size() % 2 != 0) return false;
  for (wchar_t c : stored)
    if (HexValue(c) < 0 || (c >= L'a' && c <= L'f')) return false;
  return true;
}
