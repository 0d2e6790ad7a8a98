// Steps of scripted dialogues that many tests share: the logon and first
// listing of a connection, UNIX listing lines, one passive LIST and one
// passive RETR.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "scripted_ftp_server.h"

namespace ftptest {

// The logon of a connection: "220 scripted server", USER user (331), PASS
// password (230).
Dialogue& AddLogon(Dialogue& d, const std::string& user = "u", const std::string& password = "p");
// What a connection asks before its first listing and that listing: PWD
// (path), HELP (one reply naming help_commands), SYST (UNIX), then a passive
// LIST of the lines (CR LF added).
Dialogue& AddFirstListing(Dialogue& d, const std::string& path, const std::string& help_commands,
                          const std::vector<std::string>& lines);

std::string UnixFile(const std::string& name, std::size_t size);
std::string UnixDir(const std::string& name);
std::string UnixLink(const std::string& name, const std::string& target);

// One passive LIST of directory path with the listing's lines (CR LF added);
// type_a sends "TYPE A" first (after a binary transfer).
void AddListing(Dialogue& d, const std::string& path, const std::vector<std::string>& lines, bool type_a);
// One passive RETR of name that delivers bytes.
void AddRetr(Dialogue& d, const std::string& name, const std::string& bytes);

}  // namespace ftptest
