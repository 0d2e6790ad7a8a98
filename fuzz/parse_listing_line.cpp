// libFuzzer target: one listing line by the rules of one host type.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_checks.h"
#include "listing/parsers.h"
#include "platform/text/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::int32_t type = TypeFromByte(data[0]);
  std::wstring line = text::Widen(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  if (line.size() > 500) line.resize(500);
  ParsedLine parsed = ParseLine(line, type);
  CheckParsedLine(parsed, line, type);
  // The shared steps on their own.
  ExtractDate(line);
  ExtractSize(line);
  std::wstring_view view = line;
  if (FindNameStart(view) > view.size()) std::abort();
  return 0;
}
