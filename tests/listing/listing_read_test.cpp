// The listing reader gives the lines ReadFileLine gives (up to LF, pieces of
// 500 bytes, cut at NUL, CR or LF), also where a line crosses the reader's
// buffer and for a last line without LF.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ftp/connection.h"
#include "listing/dir_list.h"
#include "platform/files/device_fs.h"
#include "platform/text/encoding.h"

namespace {

// The lines as the byte-wise reader yields them.
std::vector<std::wstring> ByteWiseLines(files::Handle file) {
  std::vector<std::wstring> lines;
  char buffer[kListingLineLimit + 1];
  for (;;) {
    int count = ReadFileLine(file, buffer, kListingLineLimit);
    if (count <= 0) break;
    std::wstring line = text::Widen(std::string_view(buffer, static_cast<std::size_t>(count)));
    for (wchar_t cut : {L'\0', L'\n', L'\r'}) {
      std::size_t at = line.find(cut);
      if (at != std::wstring::npos) line.resize(at);
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(ListingReadTest, SameLinesAsTheByteWiseReader) {
  const auto root = std::filesystem::temp_directory_path() / ("corvane-listing-read-" + std::to_string(getpid()));
  std::filesystem::create_directories(root);
  files::SetRoot(root);
  std::mt19937 random(7);
  std::string content;
  // Lengths around the 500-byte limit and a 8 KiB buffer, bytes of every
  // value (NUL, CR and 0xFF included), and a last line without LF.
  for (int i = 0; content.size() < 40000; ++i) {
    const std::size_t length = i % 7 == 0 ? 499 + i % 3 : i % 11 == 0 ? 1100 + i : random() % 120;
    for (std::size_t k = 0; k < length; ++k) content.push_back(static_cast<char>(random() % 256 == 10 ? 'x' : random() % 256));
    content += i % 5 == 0 ? "\r\n" : "\n";
  }
  content += "last line without a line feed";
  std::ofstream(root / "listing.txt", std::ios::binary) << content;

  files::Handle a = files::Open(L"\\listing.txt", files::Access::Read, files::Disposition::OpenExisting);
  ASSERT_NE(a, files::kInvalidHandle);
  const std::vector<std::wstring> expected = ByteWiseLines(a);
  files::Close(a);
  files::Handle b = files::Open(L"\\listing.txt", files::Access::Read, files::Disposition::OpenExisting);
  ASSERT_NE(b, files::kInvalidHandle);
  std::vector<std::wstring> got;
  ReadListingLines(b, [&](std::wstring_view line) { got.emplace_back(line); });
  files::Close(b);
  std::filesystem::remove_all(root);

  ASSERT_GT(expected.size(), 300u);
  EXPECT_EQ(expected.back(), L"last line without a line feed");
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "line " << i;
}

}  // namespace
