// The current session: destination, login and firewall settings, saved per
// session name in the registry.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct SessionProfile {
  std::wstring Host;
  std::wstring Uid;
  std::wstring Pwd;           // plain
  std::wstring Dir;
  std::int32_t Type = 6000;   // 6000 + host type index
  std::uint32_t Timeout = 65; // seconds
  std::uint32_t Retries = 0;
  std::uint32_t FtpPort = 21;
  std::uint32_t UseGateway = 0;
  std::uint32_t SavePW = 0;
  std::wstring GateHost;
  std::wstring GateUserID;
  std::wstring GatePassword;  // plain
  std::uint32_t GateSavePW = 0;
  std::int32_t GateType = 0;  // 0 "SITE", 1 "Proxy OPEN", 2 "USER with no logon"
  std::uint32_t Security = 0; // kSecurityNone, kSecurityExplicit, kSecurityImplicit

  friend bool operator==(const SessionProfile&, const SessionProfile&) = default;
};

// "Security": plain FTP, AUTH TLS before the logon, or TLS from the first byte.
constexpr std::uint32_t kSecurityNone = 0;
constexpr std::uint32_t kSecurityExplicit = 1;
constexpr std::uint32_t kSecurityImplicit = 2;
constexpr std::uint32_t kImplicitTlsPort = 990;

// The most extra login attempts a session makes: a larger typed or stored
// value is cut to it.
constexpr std::uint32_t kMaxRetries = 99;

// The one current session.
extern SessionProfile session_profile;

// stored_pwd, when given, receives the stored form of "Pwd".
bool LoadSession(const std::wstring& name, std::wstring* stored_pwd = nullptr);
bool SaveSession(const std::wstring& name);
// As SaveSession, from a copy of the record (any thread).
bool SaveSession(const std::wstring& name, const SessionProfile& s);
bool DeleteSession(const std::wstring& name);
void ListSessions(const std::function<void(const std::wstring&)>& receiver);
// The one rule for "anonymous" (the scramble and the Anonymous Login box): the
// user name equals "anonymous" without regard to letter case.
bool IsAnonymousUser(const std::wstring& user);
std::wstring EncodePassword(const std::wstring& user, const std::wstring& plain);
std::wstring DecodePassword(const std::wstring& user, const std::wstring& stored);
// False for a stored form that only a hand-edited registry holds (odd length, or
// characters other than 0-9 and A-F); DecodePassword still gives a defined result.
bool StoredPasswordIsWellFormed(const std::wstring& stored);
// A session name names one key below the program key: not empty, no "\".
bool IsValidSessionName(const std::wstring& name);
