// The phone-book file: entries with an "up" and a "down" command.
//
//   [Work link]
//   up = pon work
//   down = poff work
//   link = dialup
//
// The commands run without a shell; the password arrives on the "up" command's
// standard input as one line. Exit status 0 means connected.
#include <cstdlib>
#include <fstream>

#include "platform/ras/child.h"
#include "platform/ras/dialup_internal.h"

namespace ras::detail {
namespace {

// Longest run of an "up" command, in ms; after that the dial is reported as kErrorNoAnswer.
constexpr int kUpTimeoutMs = 115000;

// A relative or empty XDG_CONFIG_HOME is ignored and HOME is used; with HOME unset or empty the
// path starts at /tmp.
std::filesystem::path PhoneBookPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && *xdg == '/') return std::filesystem::path(xdg) / "corvane" / "phonebook";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr && *home != '\0' ? home : "/tmp") / ".config" / "corvane" /
         "phonebook";
}

// Stripping "\r" as well lets a file with CRLF line ends read the same.
std::string Trim(std::string s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return std::string();
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

struct BookEntry {
  std::vector<std::string> up, down;
  bool dial_up_link = false;
};

// The file is read anew for each dial and to its end.
std::optional<BookEntry> Find(const std::string& name) {
  std::ifstream in(PhoneBookPath());
  if (!in) return std::nullopt;
  std::optional<BookEntry> found;
  bool inside = false;
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      // The name between the brackets must match exactly, inner blanks included: "[ Work ]" is not
      // "Work". A second section of the same name starts from an empty BookEntry, so the last one
      // counts whole and nothing is merged.
      inside = line.substr(1, line.size() - 2) == name;
      if (inside) found = BookEntry();
      continue;
    }
    if (!inside) continue;
    // Split at the first "=", so a command may contain further ones: "up = dial a=b" gives the
    // words dial and a=b.
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (key == "up") found->up = SplitWords(value);
    if (key == "down") found->down = SplitWords(value);
    if (key == "link") found->dial_up_link = value == "dialup";
  }
  return found;
}

}  // namespace

std::optional<unsigned long> PhoneBookDial(Connection& c) {
  std::optional<BookEntry> entry = Find(c.entry);
  if (!entry) return std::nullopt;
  // An entry that exists without a command is refused with a code; nullopt is kept for "not in
  // this file", so the two cases stay apart for the caller.
  if (entry->up.empty()) return kErrorCannotFindEntry;
  // Written before the thread starts, so the thread and a later hang-up see them complete.
  c.down = entry->down;
  c.dial_up_link = entry->dial_up_link;
  Connection* conn = &c;
  c.thread = std::thread([conn, up = entry->up] {
    conn->Report(kStateOpenPort, 0);
    conn->Report(kStateConnectDevice, 0);
    // Set before the command runs, so a hang-up in the middle of it still takes the link down.
    // Only a command that could not start or that failed by itself clears it again; after a cancel
    // or a timeout it stays set.
    conn->owned = true;
    ChildRequest request;
    request.argv = up;
    request.input = conn->password + "\n";
    request.timeout_ms = kUpTimeoutMs;
    request.cancel = &conn->cancel;
    const ChildResult r = RunChild(request);
    if (r.cancelled) return;
    if (!r.started) {
      conn->owned = false;
      conn->Report(kStateConnectDevice, kErrorDeviceError);
    } else if (r.exit_status == 0) {
      conn->Report(kStateConnected, 0);
    } else {
      if (!r.timed_out) conn->owned = false;
      conn->Report(kStateConnectDevice, r.timed_out ? kErrorNoAnswer : kErrorDeviceError);
    }
  });
  return 0;
}

}  // namespace ras::detail
