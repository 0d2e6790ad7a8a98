// The logon and first listing of a connection, UNIX listing lines for files
// and links, and the dialogue steps of one passive LIST and one passive RETR.
#include "listing_dialogue.h"

namespace ftptest {
namespace {

// A passive LIST that delivers the lines.
void AddPassiveList(Dialogue& d, const std::vector<std::string>& lines) {
  std::string data;
  for (const std::string& line : lines) data += line + "\r\n";
  // The 150 reply comes before the data and the 226 only after the data connection has closed, the
  // order of an FTP transfer.
  d.Expect("PASV").Pasv().Expect("LIST").Reply("150 Here comes the directory listing.").AcceptData();
  // With no lines the data connection is still accepted and closed, so the client receives a
  // listing of zero bytes.
  if (!data.empty()) d.DataSend(data);
  d.DataClose().Reply("226 Directory send OK.");
}

}  // namespace

Dialogue& AddLogon(Dialogue& d, const std::string& user, const std::string& password) {
  d.Reply("220 scripted server").Expect("USER " + user).Reply("331 Password required.");
  return d.Expect("PASS " + password).Reply("230 Login successful.");
}

Dialogue& AddFirstListing(Dialogue& d, const std::string& path, const std::string& help_commands,
                          const std::vector<std::string>& lines) {
  d.Expect("PWD").Reply("257 \"" + path + "\" is the current directory");
  // The hyphen in "214-" opens a reply of several lines and "214 " with a space ends it;
  // help_commands is the line between them.
  d.Expect("HELP").ReplyLines({"214-The following commands are recognized.", help_commands, "214 Help OK."});
  d.Expect("SYST").Reply("215 UNIX Type: L8");
  AddPassiveList(d, lines);
  return d;
}

std::string UnixFile(const std::string& name, std::size_t size) {
  // UnixFile("a.txt", 12) ends in "12 Jan 01  2020 a.txt"; the date is fixed, so results do not
  // depend on the day of the run.
  return "-rw-r--r--   1 u  g  " + std::to_string(size) + " Jan 01  2020 " + name;
}

std::string UnixDir(const std::string& name) { return "drwxr-xr-x   2 u  g  4096 Jan 01  2020 " + name; }

std::string UnixLink(const std::string& name, const std::string& target) {
  // The size column is 4 whatever the length of target.
  return "lrwxrwxrwx   1 u  g     4 Jan 01  2020 " + name + " -> " + target;
}

void AddListing(Dialogue& d, const std::string& path, const std::vector<std::string>& lines, bool type_a) {
  d.Expect("PWD").Reply("257 \"" + path + "\" is the current directory");
  // When asked for, TYPE A is expected between PWD and PASV; otherwise the dialogue has no such
  // step.
  if (type_a) d.Expect("TYPE A").Reply("200 Switching to ASCII mode.");
  AddPassiveList(d, lines);
}

void AddRetr(Dialogue& d, const std::string& name, const std::string& bytes) {
  d.Expect("PASV").Pasv().Expect("RETR " + name).Reply("150 Opening BINARY mode data connection.");
  d.AcceptData().DataSend(bytes).DataClose().Reply("226 Transfer complete.");
}

}  // namespace ftptest
