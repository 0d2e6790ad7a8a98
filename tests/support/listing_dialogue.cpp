// UNIX listing lines for files and links, and the dialogue steps of one passive
// LIST and one passive RETR.
#include "listing_dialogue.h"

namespace ftptest {

std::string UnixFile(const std::string& name, std::size_t size) {
  return "-rw-r--r--   1 u  g  " + std::to_string(size) + " Jan 01  2020 " + name;
}

std::string UnixDir(const std::string& name) { return "drwxr-xr-x   2 u  g  4096 Jan 01  2020 " + name; }

std::string UnixLink(const std::string& name, const std::string& target) {
  return "lrwxrwxrwx   1 u  g     4 Jan 01  2020 " + name + " -> " + target;
}

void AddListing(Dialogue& d, const std::string& path, const std::vector<std::string>& lines, bool type_a) {
  d.Expect("PWD").Reply("257 \"" + path + "\" is the current directory");
  if (type_a) d.Expect("TYPE A").Reply("200 Switching to ASCII mode.");
  std::string data;
  for (const std::string& line : lines) data += line + "\r\n";
  d.Expect("PASV").Pasv().Expect("LIST").Reply("150 Here comes the directory listing.").AcceptData();
  if (!data.empty()) d.DataSend(data);
  d.DataClose().Reply("226 Directory send OK.");
}

void AddRetr(Dialogue& d, const std::string& name, const std::string& bytes) {
  d.Expect("PASV").Pasv().Expect("RETR " + name).Reply("150 Opening BINARY mode data connection.");
  d.AcceptData().DataSend(bytes).DataClose().Reply("226 Transfer complete.");
}

}  // namespace ftptest
