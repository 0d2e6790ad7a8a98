// Saved sessions: one registry key per session below the program key, holding
// the fifteen values of the session record in their fixed order.
#include <string>
#include <variant>
#include <vector>

#include "log/log.h"
#include "platform/registry/registry.h"
#include "services/registry_keys.h"
#include "settings/sessions.h"
#include "state/session_profile.h"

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
void TakeSecurityValue(const std::vector<registry::Value>& values, const std::wstring& session,
                       const std::wstring& key, std::uint32_t* field) {
  *field = kSecurityNone;
  if (!TakeDwordValue(values, key, L"Security", field)) return;
  if (*field > kSecurityImplicit) {
    LogPrint(L"Session \"%s\": \"Security\" value %u is unknown; explicit TLS is used", session, *field);
    *field = kSecurityExplicit;
  }
}

// The values of a session key that go into the record as they are stored. The
// two passwords (stored form) and "Security" have rules of their own below.
using TextField = std::wstring SessionProfile::*;
using NumberField = std::uint32_t SessionProfile::*;
using SignedField = std::int32_t SessionProfile::*;
struct PlainValue {
  const wchar_t* name;
  std::variant<TextField, NumberField, SignedField> field;
};
const PlainValue kPlainValues[] = {
    {L"Host", &SessionProfile::Host},         {L"Uid", &SessionProfile::Uid},
    {L"Dir", &SessionProfile::Dir},           {L"Type", &SessionProfile::Type},
    {L"Timeout", &SessionProfile::Timeout},   {L"Retries", &SessionProfile::Retries},
    {L"FtpPort", &SessionProfile::FtpPort},   {L"UseGateway", &SessionProfile::UseGateway},
    {L"SavePW", &SessionProfile::SavePW},     {L"GateHost", &SessionProfile::GateHost},
    {L"GateUserID", &SessionProfile::GateUserID}, {L"GateSavePW", &SessionProfile::GateSavePW},
    {L"GateType", &SessionProfile::GateType},
};

void TakePlainValue(const std::vector<registry::Value>& values, const std::wstring& key, const PlainValue& v,
                    SessionProfile& s) {
  if (const auto* text = std::get_if<TextField>(&v.field)) {
    TakeStringValue(values, key, v.name, kMaxText, &(s.*(*text)));
  } else if (const auto* number = std::get_if<NumberField>(&v.field)) {
    TakeDwordValue(values, key, v.name, &(s.*(*number)));
  } else {
    TakeDwordValue(values, key, v.name, &(s.*std::get<SignedField>(v.field)));
  }
}

}  // namespace

bool IsValidSessionName(const std::wstring& name) {
  if (name.empty()) return false;
  for (wchar_t c : name) {
    // A "\" would name a nested key; a control character cannot stand in a
    // key line of the registry file, nor be typed back by the user.
    if (c == L'\\' || c < 32 || c == 0x7F) return false;
  }
  return true;
}

bool LoadSession(const std::wstring& name, std::wstring* stored_pwd) {
  LogRegistryTrouble();
  if (!IsValidSessionName(name)) return false;
  const std::wstring key = SessionKey(name);
  // Every value from one reading of the file: a change by another program in
  // between cannot give a record half of one session and half of another.
  std::vector<registry::Value> values;
  if (registry::KeyValues(key, &values) != registry::ERROR_SUCCESS) return false;
  SessionProfile& s = session_profile;
  for (const PlainValue& v : kPlainValues) TakePlainValue(values, key, v, s);
  if (s.Retries > kMaxRetries) {
    LogPrint(L"Session \"%s\": \"Retries\" value %u is more than %u; %u is used", name, s.Retries, kMaxRetries,
             kMaxRetries);
    s.Retries = kMaxRetries;
  }
  std::wstring stored;
  TakeStringValue(values, key, L"Pwd", kMaxText, &stored);
  std::wstring gate_stored;
  const bool have_gate = TakeStringValue(values, key, L"GatePassword", kMaxText, &gate_stored);
  TakeSecurityValue(values, name, key, &s.Security);
  if (have_gate) {
    WarnDamagedPassword(name, L"GatePassword", s.GateUserID, gate_stored);
    s.GatePassword = DecodePassword(s.GateUserID, gate_stored);
  }
  WarnDamagedPassword(name, L"Pwd", s.Uid, stored);
  if (stored_pwd) *stored_pwd = stored;
  return true;
}

bool SaveSession(const std::wstring& name) { return SaveSession(name, session_profile); }

bool SaveSession(const std::wstring& name, const SessionProfile& s) {
  // An empty name would write the session into the program key itself, and a
  // "\" would name a nested key; neither is a session.
  LogRegistryTrouble();
  if (!IsValidSessionName(name)) return true;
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
  LogRegistryTrouble();
  if (!registry::KeyExists(kProgramKey)) return;
  for (std::uint32_t index = 0;; ++index) {
    std::wstring name;
    if (registry::EnumKey(kProgramKey, index, &name) != registry::ERROR_SUCCESS) break;
    if (name.empty()) break;
    if (name.size() > kMaxText) name.resize(kMaxText);
    receiver(name);
  }
}
