// Sample listing lines with what each layout's rules make of them; shared by the
// parser tests and the fuzz corpus writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "listing/parsers.h"

struct ParserCase {
  const char* title;
  std::int32_t type;
  std::wstring line;
  // "D:name" for a directory, "F:name|date|size" for a file, in order.
  std::vector<std::wstring> expected;
  bool switch_to_unix = false;
};

const std::vector<ParserCase>& ParserCases();

// The entries of a parsed line in the form of ParserCase::expected.
std::vector<std::wstring> Describe(const ParsedLine& parsed);
