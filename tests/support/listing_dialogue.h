// Steps of scripted dialogues that many tests share: UNIX listing lines, one
// passive LIST and one passive RETR.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "scripted_ftp_server.h"

namespace ftptest {

std::string UnixFile(const std::string& name, std::size_t size);
std::string UnixDir(const std::string& name);
std::string UnixLink(const std::string& name, const std::string& target);

// One passive LIST of directory path with the listing's lines (CR LF added);
// type_a sends "TYPE A" first (after a binary transfer).
void AddListing(Dialogue& d, const std::string& path, const std::vector<std::string>& lines, bool type_a);
// One passive RETR of name that delivers bytes.
void AddRetr(Dialogue& d, const std::string& name, const std::string& bytes);

}  // namespace ftptest
