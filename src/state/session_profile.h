// The current session: destination, login and firewall settings, saved per
// session name in the registry (by the settings, settings/sessions.h).
#pragma once

#include <cstdint>
#include <string>

#include "state/host_type.h"

// "Security": plain FTP, AUTH TLS before the logon, or TLS from the first byte.
constexpr std::uint32_t kSecurityNone = 0;
constexpr std::uint32_t kSecurityExplicit = 1;
constexpr std::uint32_t kSecurityImplicit = 2;
constexpr std::uint32_t kImplicitTlsPort = 990;

// A new session's values (the record's initial values; ResetSession gives
// them back). The time-out is also the longest one the connection dialog takes.
constexpr std::int32_t kDefaultHostType = TYPE_AUTO_DETECT;
constexpr std::uint32_t kDefaultTimeout = 65;  // seconds
constexpr std::uint32_t kDefaultRetries = 0;
constexpr std::uint32_t kDefaultFtpPort = 21;

struct SessionProfile {
  std::wstring Host;
  std::wstring Uid;
  std::wstring Pwd;           // plain
  std::wstring Dir;
  std::int32_t Type = kDefaultHostType;   // 6000 + host type index
  std::uint32_t Timeout = kDefaultTimeout;
  std::uint32_t Retries = kDefaultRetries;
  std::uint32_t FtpPort = kDefaultFtpPort;
  std::uint32_t UseGateway = 0;
  std::uint32_t SavePW = 0;
  std::wstring GateHost;
  std::wstring GateUserID;
  std::wstring GatePassword;  // plain
  std::uint32_t GateSavePW = 0;
  std::int32_t GateType = 0;  // 0 "SITE", 1 "Proxy OPEN", 2 "USER with no logon"
  std::uint32_t Security = kSecurityNone;

  friend bool operator==(const SessionProfile&, const SessionProfile&) = default;
};

// Gives the session a new session's values but for the firewall user,
// password and method: a session without stored firewall values shows those
// of the session before it.
void ResetSession(SessionProfile& s);

// The most extra login attempts a session makes: a larger typed or stored
// value is cut to it.
constexpr std::uint32_t kMaxRetries = 99;

// The one current session.
extern SessionProfile session_profile;
