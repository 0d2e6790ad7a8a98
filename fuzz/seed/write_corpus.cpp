// Writes the seed corpus of the two fuzz targets from the parser test cases:
// one file per case line (the host type byte first) for parse_listing_line, and
// one listing file per host type, its case lines joined by CR LF, for
// listing_read. Run by bench/fuzz.sh --reseed.
#include <cctype>
#include <fstream>
#include <map>
#include <string>

#include "listing/parser_cases.h"
#include "platform/text/encoding.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  std::map<int, std::string> listing_by_type;
  for (const ParserCase& c : ParserCases()) {
    std::string name;
    for (const char* p = c.title; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '-';
    // Types outside the table read like Auto Detect: seed them as type 0.
    int type = c.type >= 6000 && c.type < 6020 ? c.type - 6000 : 0;
    std::string bytes = text::Narrow(c.line);
    std::ofstream(dir + "/parse_listing_line/" + name, std::ios::binary) << static_cast<char>(type) << bytes;
    listing_by_type[type] += bytes + "\r\n";
  }
  for (const auto& [type, listing] : listing_by_type) {
    std::ofstream(dir + "/listing_read/type-" + std::to_string(type), std::ios::binary)
        << static_cast<char>(type) << listing;
  }
  return 0;
}
