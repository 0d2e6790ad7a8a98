// ReadFileLine on a device file: line feeds kept, long lines in pieces of the
// limit.
#include <gtest/gtest.h>

#include <cstring>

#include "engine_fixture.h"
#include "ftp/connection.h"
#include "platform/files/device_fs.h"

namespace {

class ReadFileLineTest : public enginetest::EngineTest {};

TEST_F(ReadFileLineTest, LinesKeepTheirLineFeedAndLongOnesComeInPiecesOfTheLimit) {
  WriteDeviceFile(L"\\lines.txt", "ab\ncdefghij\nlast");
  files::Handle f = files::Open(L"\\lines.txt", files::Access::Read, files::Disposition::OpenExisting);
  ASSERT_NE(f, files::kInvalidHandle);
  // One more than the limit of 4 passed below, for the terminating zero that EXPECT_STREQ relies
  // on.
  char buffer[5];
  const char* expected[] = {"ab\n", "cdef", "ghij", "\n", "last", ""};
  for (const char* want : expected) {
    int n = ReadFileLine(f, buffer, 4);
    EXPECT_EQ(n, static_cast<int>(std::strlen(want)));
    EXPECT_STREQ(buffer, want);
  }
  files::Close(f);
}

}  // namespace
