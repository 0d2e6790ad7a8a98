// SIGINT, SIGTERM and SIGHUP close the program as its close request does: the
// options are saved, the temporary files removed, and the exit status is 0;
// also while a worker's connection dialog is open.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "platform/registry/registry.h"
#include "resources/ids.h"
#include "shell_app.h"

namespace {

using shellapp::App;

class ShellSignalsTest : public ::testing::TestWithParam<int> {};

TEST_P(ShellSignalsTest, ClosesSavingTheOptionsWithStatusZero) {
  for (const bool dialog_open : {false, true}) {
    SCOPED_TRACE(dialog_open ? "connection dialog open" : "idle");
    App app;
    ASSERT_TRUE(app.StartWith()) << app.Dump();
    const auto temp = app.Root() / "Temp" / "CorvaneDIR.tmp.txt";
    std::ofstream(temp) << "left over";
    ASSERT_TRUE(App::Ok(app.Command("main_dialog", IDC_TYPE_ASCII)));  // ASCII: saved at the close
    if (dialog_open) {
      ASSERT_TRUE(App::Ok(app.Command("main_dialog", IDC_CONNECT)));
      ASSERT_NE(app.WaitForModal("DLG_HOST"), 0u) << app.Dump();
    }
    ASSERT_TRUE(app.Signal(GetParam()));
    EXPECT_EQ(app.WaitExit(), 0) << app.Dump();
    EXPECT_FALSE(std::filesystem::exists(temp));
    registry::SetFile(app.RegistryFile());
    registry::Value v;
    ASSERT_EQ(registry::QueryValue(L"Software\\Brenlow\\Corvane", L"TxType", &v), registry::ERROR_SUCCESS);
    EXPECT_EQ(v.text, L"ASCII");
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, ShellSignalsTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) {
                           return std::string(info.param == SIGINT ? "Int" : info.param == SIGTERM ? "Term" : "Hup");
                         });

}  // namespace
