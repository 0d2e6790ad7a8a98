// Saved sessions: one registry key per session below the program key, holding
// the fifteen values of the session record in their fixed order.
#include <string>
#include <vector>

#include "log/log.h"
#include "platform/registry/registry.h"
#include "settings/registry_keys.h"
#include "settings/session_profile.h"

SessionProfile session_profile;

namespace {

constexpr std::size_t kMaxText = 255;

// Only a registry edited by hand holds such a stored form; it still decodes to a
// defined (shortened) password, and the user learns why the login may fail.
void WarnDamagedPassword(const std::wstring& session, const wchar_t* value, const std::wstring& user,
                         const std::wstring& stored) {
  if (IsAnonymousUser(user) || StoredPasswordIsWellFormed(stored)) return;
  LogPrint(L"Session \"%s\": the stored \"%s\" is damaged and was read only in part", session, value);
}

// "Security" absent: plain FTP, as for every session stored before it existed.
// A value no version writes asks for more than plain FTP, so it reads as the
// safer explicit TLS rather than as none.
void ReadSecurityValue(const std::wstring& session, const std::wstring& key, std::uint32_t* field) {
  *field = kSecurityNone;
  if (!ReadDwordValue(key, L"Security", field)) return;
  if (*field > kSecurityImplicit) {
    LogPrint(L"Session \"%s\": \"Security\" value %u is unknown; explicit TLS is used", session, *field);
    *field = kSecurityExplicit;
  }
}

}  // namespace

bool IsValidSessionName(const std::wstring& name) {
  return !name.empty() && name.find(L'\\') == std::wstring::npos;
}

bool LoadSession(const std::wstring& name, std::wstring* stored_pwd) {
  if (!IsValidSessionName(name)) return false;
  const std::wstring key = SessionKey(name);
  if (!registry::KeyExists(key)) return false;
  SessionProfile& s = session_profile;
  std::wstring stored;
  ReadStringValue(key, L"Host", kMaxText, &s.Host);
  ReadStringValue(key, L"Uid", kMaxText, &s.Uid);
  ReadStringValue(key, L"Pwd", kMaxText, &stored);
  ReadStringValue(key, L"Dir", kMaxText, &s.Dir);
  ReadDwordValue(key, L"Type", &s.Type);
  ReadDwordValue(key, L"Timeout", &s.Timeout);
  ReadDwordValue(key, L"Retries", &s.Retries);
  ReadDwordValue(key, L"FtpPort", &s.FtpPort);
  ReadDwordValue(key, L"UseGateway", &s.UseGateway);
  ReadDwordValue(key, L"SavePW", &s.SavePW);
  ReadStringValue(key, L"GateHost", kMaxText, &s.GateHost);
  ReadStringValue(key, L"GateUserID", kMaxText, &s.GateUserID);
  std::wstring gate_stored;
  bool have_gate = ReadStringValue(key, L"GatePassword", kMaxText, &gate_stored);
  ReadDwordValue(key, L"GateSavePW", &s.GateSavePW);
  ReadDwordValue(key, L"GateType", &s.GateType);
  ReadSecurityValue(name, key, &s.Security);
  if (have_gate) {
    WarnDamagedPassword(name, L"GatePassword", s.GateUserID, gate_stored);
    s.GatePassword = DecodePassword(s.GateUserID, gate_stored);
  }
  WarnDamagedPassword(name, L"Pwd", s.Uid, stored);
  if (stored_pwd) *stored_pwd = stored;
  return true;
}

bool SaveSession(const std::wstring& name) {
  // An empty name would write the session into the program key itself, and a
  // "\" would name a nested key; neither is a session.
  if (!IsValidSessionName(name)) return true;
  const SessionProfile& s = session_profile;
  using registry::Type;
  auto text = [](const wchar_t* n, const std::wstring& v) { return registry::Value{n, Type::String, v, 0}; };
  auto number = [](const wchar_t* n, std::uint32_t v) { return registry::Value{n, Type::Dword, L"", v}; };
  std::vector<registry::Value> values = {
      text(L"Host", s.Host),
      text(L"Uid", s.Uid),
      text(L"Pwd", s.SavePW == 1 ? EncodePassword(s.Uid, s.Pwd) : std::wstring()),
      text(L"Dir", s.Dir),
      number(L"Type", static_cast<std::uint32_t>(s.Type)),
      number(L"Timeout", s.Timeout),
      number(L"Retries", s.Retries),
      number(L"FtpPort", s.FtpPort),
      number(L"UseGateway", s.UseGateway),
      number(L"SavePW", s.SavePW),
      text(L"GateHost", s.GateHost),
      text(L"GateUserID", s.GateUserID),
      text(L"GatePassword", s.GateSavePW == 1 ? EncodePassword(s.GateUserID, s.GatePassword) : std::wstring()),
      number(L"GateSavePW", s.GateSavePW),
      number(L"GateType", static_cast<std::uint32_t>(s.GateType)),
  };
  // A plain session gets no "Security" value, so its key stays as before;
  // one that had the value keeps it, as 0.
  registry::Value stored_security;
  if (s.Security != kSecurityNone ||
      registry::QueryValue(SessionKey(name), L"Security", &stored_security) == registry::ERROR_SUCCESS)
    values.push_back(number(L"Security", s.Security));
  registry::SetValues(SessionKey(name), values);
  return true;
}

bool DeleteSession(const std::wstring& name) {
  // Deleting an empty name would delete the program key with every session.
  if (IsValidSessionName(name)) registry::DeleteKey(SessionKey(name));
  return true;
}

void ListSessions(const std::function<void(const std::wstring&)>& receiver) {
  if (!registry::KeyExists(kProgramKey)) return;
  for (std::uint32_t index = 0;; ++index) {
    std::wstring name;
    if (registry::EnumKey(kProgramKey, index, &name) != registry::ERROR_SUCCESS) break;
    if (name.empty()) break;
    if (name.size() > kMaxText) name.resize(kMaxText);
    receiver(name);
  }
}
