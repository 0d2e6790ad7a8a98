// One login attempt: connect, greeting, firewall logon, user login.
#include "ftp/login.h"

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/engine_ui.h"
#include "ftp/features.h"
#include "ftp/pending_socket.h"
#include "ftp/secure_connection.h"
#include "ftp/transfer.h"
#include "log/log.h"
#include "platform/net/sockets.h"
#include "platform/ui/platform.h"
#include "services/prompts.h"
#include "state/host_type.h"
#include "state/session_profile.h"

namespace {

enum GatewayMethod { kGateSite = 0, kGateProxyOpen = 1, kGateUserNoLogon = 2 };

// An "Auto Detect" session greeted by an EXOS host takes that host type.
void ApplyGreetingHostType() {
  if (session_profile.Type == TYPE_AUTO_DETECT && reply_text.find(L"(EXOS") != std::wstring::npos)
    session_profile.Type = TYPE_EXOS;
}

// Ends a failed attempt after the greeting: closes the control connection.
int FailAttempt(int skt) {
  int left = CloseSocket(skt);
  if (ctrl_skt == skt) ctrl_skt = left;
  connected = false;
  ShowConnectionButtons(false);
  return -1;
}

// Reads the greeting, following preliminary replies. True when it was positive.
bool ReadGreeting(int skt) {
  int result = GetReply(skt);
  while (result == 1) {
    if (abort_requested) break;
    ApplyGreetingHostType();
    result = GetReply(skt);
  }
  if (result != 2) {
    LogPrint(L"Unknown open msg \"%s\" %u", reply_text, last_reply_code);
    return false;
  }
  ApplyGreetingHostType();
  return true;
}

// The firewall's logon method. False after a failure (already logged).
bool FirewallLogon(int skt, std::wstring_view host) {
  int result = 0;
  switch (session_profile.GateType) {
    case kGateSite:
      result = SendCommandF(skt, L"USER %s", session_profile.GateUserID);
      if (result == 3) result = SendCommandF(skt, L"PASS %s", session_profile.GatePassword);
      if (result != 2) {
        LogText(L"Firewall logon failure, I'm quitting");
        return false;
      }
      SendCommandF(skt, L"SITE %s", host);
      break;
    case kGateProxyOpen:
      SendCommandF(skt, L"OPEN %s", host);
      break;
    case kGateUserNoLogon:
      SendCommandF(skt, L"USER %s", host);
      break;
    default:
      connected = true;
      ShowConnectionButtons(true);
      return true;
  }
  if (last_reply_code >= 500 && last_reply_code <= 599) {
    LogText(L"Connect to final destination failed, I'm quitting");
    return false;
  }
  connected = true;
  ShowConnectionButtons(true);
  return true;
}

// USER, PASS and ACCT; returns the last result.
int UserLogon(int skt) {
  int result = SendCommandF(skt, L"USER %s", session_profile.Uid);
  if (result != 3) return result;
  while (session_profile.Pwd.empty()) {
    std::wstring typed;
    if (PromptPassword(typed, L"Need a password:") != 0) {
      session_profile.Pwd = typed;
    } else if (!ui::CanPrompt()) {
      // Nobody can answer: asking again would never end.
      return 0;
    }
  }
  result = SendCommandF(skt, L"PASS %s", session_profile.Pwd);
  if (result != 3) return result;
  std::wstring account;
  PromptInput(&account, L"Need an account:");
  return SendCommandF(skt, L"ACCT %s", account);
}

}  // namespace

int DoLogin(std::wstring_view host) {
  if (connected) {
    LogText(L"Already connected!");
    return -1;
  }
  ++in_command;
  host_type_detected = false;
  ResetServerFeatures();
  std::wstring target(session_profile.UseGateway ? std::wstring_view(session_profile.GateHost) : host);

  int skt = ConnectControl(target);
  if (skt == -1) {
    LogPrint(L"Connection to %s failed", target);
    --in_command;
    return -1;
  }
  PendingSocket pending(skt);
  if (net::GetSockName(skt, &local_address) != 0) {
    LogError(L"getsockname", net::LastError());
    --in_command;
    CloseSocket(pending.Release());
    return -1;
  }
  LogPrint(L"[%u] from %s port %u", skt, net::AddressText(local_address), local_address.port);
  ctrl_skt = pending.Release();
  last_reply_code = 0;

  // Implicit TLS: the greeting already comes through TLS.
  if (SessionUsesImplicitTls() && !StartControlTls(skt, target)) {
    --in_command;
    return FailAttempt(skt);
  }
  if (!ReadGreeting(skt)) {
    --in_command;
    return FailAttempt(skt);
  }
  if (net::SetOobInline(skt, true) != 0) LogError(L"setsockopt", net::LastError());
  --in_command;

  // TLS is spoken with the server we talk to: the firewall when there is one.
  if (SessionUsesTls() && !SessionUsesImplicitTls() && !NegotiateExplicitTls(skt, target))
    return FailAttempt(skt);
  if (session_profile.UseGateway && !FirewallLogon(skt, host)) return FailAttempt(skt);

  int logon = UserLogon(skt);
  if (logon == 2 && SessionUsesTls() && !ProtectDataConnections(skt)) return FailAttempt(skt);
  if (logon == 2) {
    QueryServerFeatures(skt);
    connected = true;
    current_type = L'A';
    ShowConnectionButtons(true);
    SetMainWindowTitle(host);
    return skt;
  }
  LogText(L"Logon failure, I'm quitting");
  return FailAttempt(skt);
}
