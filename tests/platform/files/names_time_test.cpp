// Host names that are not UTF-8 survive listing, opening and renaming; a file's
// modification time can be set from a UTC time, a directory's cannot.
#include <sys/stat.h>

#include "device_root.h"

namespace {

using NamesTimeTest = DeviceRoot;

TEST_F(NamesTimeTest, NamesThatAreNotUtf8KeepTheirBytes) {
  HostWrite(root_ / "bad\xff-\xce.bin", "data");
  files::FindData found;
  const files::FindHandle h = files::FindFirst(L"\\*.*", &found);
  ASSERT_NE(h, files::kInvalidFind);
  files::FindClose(h);
  EXPECT_EQ(found.name, L"bad\xdcff-\xdcce.bin");

  // The listed name opens the same host file and renames to the same bytes.
  const std::wstring listed = L"\\" + found.name;
  files::Handle f = files::Open(listed, files::Access::Read, files::Disposition::OpenExisting);
  ASSERT_NE(f, files::kInvalidHandle);
  files::Close(f);
  ASSERT_TRUE(files::MoveFile(listed, L"\\\u03b1\xdcfe.bin"));
  EXPECT_EQ(HostRead(root_ / "\xce\xb1\xfe.bin"), "data");
}

TEST_F(NamesTimeTest, WriteTimeIsSetOnRegularFilesOnly) {
  HostWrite(root_ / "f.txt", "x");
  std::filesystem::create_directories(root_ / "d");
  ASSERT_TRUE(files::SetWriteTimeUtc(L"\\f.txt", 1577934245));
  struct stat st {};
  ASSERT_EQ(stat((root_ / "f.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1577934245);
  EXPECT_FALSE(files::SetWriteTimeUtc(L"\\d", 1577934245));
  EXPECT_EQ(files::LastError(), files::ERROR_ACCESS_DENIED);
  EXPECT_FALSE(files::SetWriteTimeUtc(L"\\missing.txt", 1577934245));
  EXPECT_EQ(files::LastError(), files::ERROR_FILE_NOT_FOUND);
}

}  // namespace
