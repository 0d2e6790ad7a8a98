// The local buttons on the user-interface thread: Delete going on past a file
// that cannot be deleted, ChgDir down, up and at the root, and with two selected.
#include <string>
#include <vector>

#include "local/local_dir.h"
#include "operations/local_ops.h"
#include "ops_fixture.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "state/app.h"
#include "state/program_options.h"

namespace opstest {
namespace {

class LocalOpsTest : public OperationsTest {};

TEST_F(LocalOpsTest, DeleteGoesOnPastAFileThatCannotBeDeleted) {
  for (const char* name : {"a", "b", "c"}) WriteFile(name, name);
  ListLocalDirectory(local_cwd);
  SelectFileRows(IDC_LOCAL_FILES, {L"a", L"b", L"c"});
  // b turns into a directory with content after the listing: the delete of that
  // path fails as it would for a file in use.
  std::filesystem::remove(root_ / "b");
  WriteFile("b/inner", "x");
  // Without the confirmation the delete runs straight through. The fixture's display driver cannot
  // answer prompts.
  program_options.confirm_delete = 0;

  LocalDelete();

  EXPECT_TRUE(HasLogLine(L"Cannot delete \\b it maybe in use"));
  EXPECT_FALSE(Exists("a"));
  EXPECT_FALSE(Exists("c"));
  EXPECT_TRUE(Exists("b/inner"));
  // The list is empty although b was not deleted, because b is a directory by now and has no row
  // among the files.
  EXPECT_EQ(ui::ListViewCount(main_dialog, IDC_LOCAL_FILES), 0);
}

TEST_F(LocalOpsTest, ChDirMovesDownAndUpAndStaysAtTheRoot) {
  WriteFile("top/sub/file", "x");
  ListLocalDirectory(local_cwd);
  struct Step {
    const wchar_t* select;
    const wchar_t* cwd_after;
  };
  // Each name is selected in the list the step before it left behind. The last step asks for the
  // parent of the root and stays there.
  const Step steps[] = {
      {L"top", L"\\top\\"}, {L"sub", L"\\top\\sub\\"}, {L"..", L"\\top\\"}, {L"..", L"\\"}, {L"..", L"\\"},
  };
  for (const Step& step : steps) {
    SelectDirectories(IDC_LOCAL_DIRS, {step.select});
    LocalChDir();
    EXPECT_EQ(local_cwd, step.cwd_after);
    EXPECT_EQ(ui::GetDlgItemText(main_dialog, IDC_LOCAL_PATH), step.cwd_after);
  }
}

TEST_F(LocalOpsTest, ChDirWithTwoSelectedChangesNothing) {
  WriteFile("x/f", "1");
  WriteFile("y/f", "1");
  ListLocalDirectory(local_cwd);
  SelectDirectories(IDC_LOCAL_DIRS, {L"x", L"y"});
  LocalChDir();
  EXPECT_TRUE(HasLogLine(L"Only 1 directory can be selected for the chgdir operation."));
  EXPECT_EQ(local_cwd, L"\\");
}

}  // namespace
}  // namespace opstest
