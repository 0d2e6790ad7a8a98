// NetworkManager connection profiles brought up and down with nmcli. The
// password goes to nmcli through a file descriptor (passwd-file /dev/fd/3),
// never on its command line; the profile itself is never changed.
#include <algorithm>
#include <cctype>

#include "platform/ras/child.h"
#include "platform/ras/dialup_internal.h"

namespace ras::detail {
namespace {

// Limit for the short listing and status queries, which ask for state only and should answer at
// once.
constexpr int kQueryTimeoutMs = 3000;
// nmcli is told to stop waiting after 110 s, 5 s before kUpTimeoutMs ends the child, so it
// normally finishes by itself and its own exit status and message reach NmcliError.
constexpr int kUpWaitSeconds = 110;
constexpr int kUpTimeoutMs = 115000;

enum : unsigned long {
  kErrorLineBusy = 676,
  kErrorNoCarrier = 679,
  kErrorNoDialTone = 680,
  kErrorAccessDenied = 691,
};

// Runs one nmcli command to its end and returns what it printed. NmcliError and the check for
// "running" compare English words, hence the C locale. A null cancel means the call can only end
// by itself or by timeout_ms.
ChildResult Nmcli(std::vector<std::string> args, const std::atomic<bool>* cancel,
                  std::optional<std::string> secret = std::nullopt, int timeout_ms = kQueryTimeoutMs) {
  ChildRequest request;
  request.argv = {"nmcli"};
  request.argv.insert(request.argv.end(), args.begin(), args.end());
  request.secret = std::move(secret);
  request.c_locale = true;
  request.timeout_ms = timeout_ms;
  request.cancel = cancel;
  return RunChild(request);
}

// Terse output ("-t"): fields split at ":", with "\:" and "\\" escaped.
std::vector<std::vector<std::string>> TerseRows(const std::string& output) {
  // Example: the output "a\:b:gsm" and a newline gives one row, {"a:b", "gsm"}. Without the
  // unescaping, a profile name with a colon in it would split and never match.
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  for (std::size_t i = 0; i < output.size(); ++i) {
    const char ch = output[i];
    // A backslash as the very last character has nothing to escape and is kept as text.
    if (ch == '\\' && i + 1 < output.size()) {
      field += output[++i];
    } else if (ch == ':') {
      row.push_back(field);
      field.clear();
    } else if (ch == '\n') {
      row.push_back(field);
      rows.push_back(row);
      row.clear();
      field.clear();
    } else {
      field += ch;
    }
  }
  // Output that ends without a newline still yields its last row.
  if (!field.empty() || !row.empty()) {
    row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

// The type of the first profile whose name matches exactly. nullopt also stands for a query that
// failed or was cancelled, so the caller looks at cancel before it reports a missing entry.
std::optional<std::string> ProfileType(const std::string& name, const std::atomic<bool>* cancel) {
  const ChildResult r = Nmcli({"-t", "-f", "NAME,TYPE", "connection", "show"}, cancel);
  if (!r.started || r.exit_status != 0) return std::nullopt;
  for (const auto& row : TerseRows(r.output)) {
    if (row.size() >= 2 && row[0] == name) return row[1];
  }
  return std::nullopt;
}

// A failed or cancelled query reads as "not active"; the caller tests cancel before it acts on
// that.
bool IsActive(const std::string& name, const std::atomic<bool>* cancel) {
  const ChildResult r = Nmcli({"-t", "-f", "NAME", "connection", "show", "--active"}, cancel);
  if (!r.started || r.exit_status != 0) return false;
  for (const auto& row : TerseRows(r.output)) {
    if (!row.empty() && row[0] == name) return true;
  }
  return false;
}

bool IsDialUpType(const std::string& type) {
  return type == "gsm" || type == "cdma" || type == "pppoe" || type == "adsl" || type == "bluetooth";
}

// The secret line of a profile type for a passwd-file; empty for a type with
// no password setting known here.
std::string SecretLine(const std::string& type, const std::string& password) {
  // The key is the profile setting that nmcli would ask for, so a gsm profile with password "x"
  // gives "gsm.password:x" and a newline. For a type without a key, such as adsl, the dial goes
  // ahead without a passwd-file.
  std::string key;
  if (type == "gsm") key = "gsm.password";
  else if (type == "cdma") key = "cdma.password";
  else if (type == "pppoe") key = "pppoe.password";
  else if (type == "vpn") key = "vpn.secrets.password";
  else if (type == "802-11-wireless") key = "802-11-wireless-security.psk";
  else if (type == "802-3-ethernet" || type == "bluetooth") key = "802-1x.password";
  if (key.empty()) return std::string();
  return key + ":" + password + "\n";
}

bool Has(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

}  // namespace

// nmcli's failure onto the dial-up error codes.
unsigned long NmcliError(int exit_status, const std::string& output) {
  // The text is compared in lower case. The unsigned char parameter matters: tolower is undefined
  // for negative values, which bytes of UTF-8 text can be.
  std::string t = output;
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  // The first match wins, so the order ranks the causes. nmcli exits with 10 for a connection that
  // does not exist and with 3 when its wait ran out. A message such as "Secrets were required"
  // with another status gives 691, and text that matches nothing ends as 651.
  if (exit_status == 10 || Has(t, "unknown connection") || Has(t, "not found")) return kErrorCannotFindEntry;
  if (Has(t, "secret") || Has(t, "authenticat") || Has(t, "password")) return kErrorAccessDenied;
  if (Has(t, "busy")) return kErrorLineBusy;
  if (Has(t, "carrier")) return kErrorNoCarrier;
  if (Has(t, "dial tone") || Has(t, "dialtone")) return kErrorNoDialTone;
  if (exit_status == 3 || Has(t, "no answer") || Has(t, "timeout") || Has(t, "timed out")) return kErrorNoAnswer;
  return kErrorDeviceError;
}

unsigned long NmcliDial(Connection& c) {
  // Asked on the caller's thread, so that a missing service is returned as an error code at once
  // and no thread starts. The prefix test accepts "running" with its newline and turns down "not
  // running".
  const ChildResult running = Nmcli({"-t", "-f", "RUNNING", "general"}, nullptr);
  if (!running.started || running.exit_status != 0 || running.output.rfind("running", 0) != 0) {
    return kErrorServiceNotRunning;
  }
  // The raw pointer stays valid for the thread because the destructor of Connection cancels and
  // joins it.
  Connection* conn = &c;
  c.thread = std::thread([conn] {
    conn->Report(kStateOpenPort, 0);
    const std::optional<std::string> type = ProfileType(conn->entry, &conn->cancel);
    if (conn->cancel) return;
    if (!type) {
      conn->Report(kStateOpenPort, kErrorCannotFindEntry);
      return;
    }
    conn->dial_up_link = IsDialUpType(*type);
    // A profile that was up already stays up after the hang-up.
    if (IsActive(conn->entry, &conn->cancel)) {
      conn->Report(kStateConnected, 0);
      return;
    }
    if (conn->cancel) return;
    conn->Report(kStateConnectDevice, 0);
    // The arguments go to nmcli without a shell, so a profile name with spaces or quotes needs no
    // escaping.
    std::vector<std::string> up = {"--wait", std::to_string(kUpWaitSeconds), "connection", "up", "id", conn->entry};
    std::optional<std::string> secret;
    if (!conn->password.empty()) {
      const std::string line = SecretLine(*type, conn->password);
      if (!line.empty()) {
        secret = line;
        up.push_back("passwd-file");
        up.push_back("/dev/fd/3");
      }
    }
    // The down command is stored before owned is set, so whoever sees owned as true also finds the
    // command.
    conn->down = {"nmcli", "connection", "down", "id", conn->entry};
    conn->owned = true;
    const ChildResult r = Nmcli(up, &conn->cancel, secret, kUpTimeoutMs);
    // owned stays true here: the activation may have been under way when the child was stopped, so
    // hang-up still has to take the link down.
    if (r.cancelled) return;
    if (r.started && r.exit_status == 0) {
      // nmcli returns only when the link is up, so the states in between have no moment of their
      // own and are reported in a row.
      conn->Report(kStateAuthenticate, 0);
      conn->Report(kStateAuthProject, 0);
      conn->Report(kStateConnected, 0);
      return;
    }
    // A failed activation left nothing up; a timed-out one may still come up.
    if (!r.timed_out) conn->owned = false;
    conn->Report(kStateConnectDevice, r.timed_out ? kErrorNoAnswer : NmcliError(r.exit_status, r.output));
  });
  return 0;
}

}  // namespace ras::detail
