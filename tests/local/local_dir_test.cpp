// The current device directory and the path steps of the navigation commands.
#include <gtest/gtest.h>

#include <unistd.h>

#include "device_root.h"
#include "local/local_dir.h"

namespace {

// Checks how the current device directory is changed and how paths for going up and down are
// formed. SetLocalDirectory tests a path against the temporary root and updates the global
// local_cwd, while ParentPath and SubdirectoryPath derive their result from local_cwd and leave
// the change to the caller. Each case therefore sets local_cwd before the call.
class LocalDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    local_cwd = L"\\";
    root.MakeDir("docs/letters");
    root.MakeFile("notes.txt");
  }
  void TearDown() override { local_cwd = L"\\"; }
  TempDeviceRoot root;
};

TEST_F(LocalDirectory, SetLocalDirectoryAcceptsOnlyExistingDirectories) {
  struct Case {
    std::wstring_view path;
    int result;
    std::wstring_view cwd;
  };
  const Case cases[] = {
      {L"\\docs", 1, L"\\docs\\"},
      {L"docs\\letters", 1, L"\\docs\\letters\\"},
      {L"\\docs\\letters\\", 1, L"\\docs\\letters\\"},
      {L"", 1, L"\\"},
      {L"\\", 1, L"\\"},
      // Not a directory, or missing: local_cwd stays.
      {L"\\notes.txt", 0, L"\\docs\\"},
      {L"\\missing", 0, L"\\docs\\"},
  };
  for (const Case& c : cases) {
    local_cwd = L"\\docs\\";
    EXPECT_EQ(SetLocalDirectory(c.path), c.result) << text::ToUtf8(c.path);
    EXPECT_EQ(local_cwd, c.cwd) << text::ToUtf8(c.path);
  }
}

TEST_F(LocalDirectory, ParentPathClimbsOneLevelAndStopsAtTheRoot) {
  struct Case {
    std::wstring_view cwd, parent;
  };
  // The result has no trailing backslash, and a first-level directory gives an empty string.
  const Case cases[] = {
      {L"\\docs\\letters\\", L"\\docs"},
      {L"\\docs\\", L""},
      {L"\\", L""},
  };
  for (const Case& c : cases) {
    local_cwd = std::wstring(c.cwd);
    EXPECT_EQ(ParentPath(), c.parent) << text::ToUtf8(c.cwd);
  }
  // ".." from a first-level directory goes to the root, and from the root stays there.
  local_cwd = L"\\docs\\";
  ASSERT_EQ(SetLocalDirectory(ParentPath()), 1);
  EXPECT_EQ(local_cwd, L"\\");
  ASSERT_EQ(SetLocalDirectory(ParentPath()), 1);
  EXPECT_EQ(local_cwd, L"\\");
}

TEST_F(LocalDirectory, SubdirectoryPathAppendsOneBackslashAndRefusesOverTheLimit) {
  local_cwd = L"\\docs\\";
  EXPECT_EQ(SubdirectoryPath(L"letters"), std::optional<std::wstring>(L"\\docs\\letters\\"));
  // A backslash already at the end is not doubled.
  EXPECT_EQ(SubdirectoryPath(L"letters\\"), std::optional<std::wstring>(L"\\docs\\letters\\"));

  std::wstring fits(kSubdirectoryPathLimit - 7, L'x');  // "\docs\" + name + "\" is the limit
  ASSERT_TRUE(SubdirectoryPath(fits).has_value());
  EXPECT_EQ(SubdirectoryPath(fits)->size(), kSubdirectoryPathLimit);
  // One character too many gives no path at all, not a shortened one.
  EXPECT_EQ(SubdirectoryPath(fits + L"y"), std::nullopt);
  // Building a path never moved the current directory.
  EXPECT_EQ(local_cwd, L"\\docs\\");
}

}  // namespace
