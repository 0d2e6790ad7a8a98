// libFuzzer target: a whole listing file read back as the remote listing reads
// it, line by line through the parsers, the Windows NT switch included.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "ftp/transfer.h"
#include "fuzz_checks.h"
#include "listing/dir_list.h"
#include "listing/parsers.h"
#include "platform/files/device_fs.h"

namespace {

std::filesystem::path root;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  root = std::filesystem::temp_directory_path() / ("corvane-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Temp");
  files::SetRoot(root);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::int32_t type = TypeFromByte(data[0]);
  {
    std::ofstream out(root / "Temp" / "CorvaneDIR.tmp.txt", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  files::Handle file = files::Open(kListingFilePath, files::Access::Read, files::Disposition::OpenExisting);
  if (file == files::kInvalidHandle) std::abort();
  std::size_t lines = 0;
  ReadListingLines(file, [&](std::wstring_view line) {
    if (line.size() > static_cast<std::size_t>(kListingLineLimit)) std::abort();
    if (line.find_first_of(std::wstring_view(L"\0\n\r", 3)) != std::wstring_view::npos) std::abort();
    ParsedLine parsed = ParseLine(line, type);
    CheckParsedLine(parsed, line, type);
    if (parsed.switch_to_unix) {
      if (type != TYPE_WINDOWS_NT) std::abort();
      type = TYPE_UNIX;
    }
    ++lines;
  });
  files::Close(file);
  // Every line holds at least one byte, so there are never more lines than bytes.
  if (lines > size) std::abort();
  return 0;
}
