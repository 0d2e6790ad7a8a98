// The status lines at start: the lines logged before the main dialog existed
// (the identity lines) show once it does.
#include <gtest/gtest.h>

#include "resources/ids.h"
#include "shell_app.h"

namespace {

TEST(ShellStatusLinesTest, TheStartLinesShowWhenTheMainDialogAppears) {
  shellapp::App app;
  ASSERT_TRUE(app.StartWith()) << app.Dump();
  const unsigned dialog = app.MainDialog();
  EXPECT_EQ(app.Text(dialog, IDC_STATUS_MIDDLE), "Corvane version 1.0.8 (CE)") << app.Dump();
  EXPECT_NE(app.Text(dialog, IDC_STATUS_TOP), "") << app.Dump();
}

}  // namespace
