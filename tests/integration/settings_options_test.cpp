// The program options end to end: the Options dialog through the automation
// channel, the options saved when the program closes, and the screen layout.
#include <gtest/gtest.h>

#include "platform/registry/registry.h"
#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "shell_app.h"

namespace {

using shellapp::App;
using ui::json::Value;

const std::wstring kKey = L"Software\\Brenlow\\Corvane";

registry::Value Stored(const std::filesystem::path& file, const wchar_t* name) {
  registry::SetFile(file);
  registry::Value v;
  EXPECT_EQ(registry::QueryValue(kKey, name, &v), registry::ERROR_SUCCESS) << "no value";
  return v;
}

int Check(App& app, unsigned window, int id) {
  auto c = app.Control(window, id);
  const Value* check = c ? c->Get("check") : nullptr;
  return check ? static_cast<int>(check->number) : -1;
}

TEST(SettingsOptionsTest, OptionsChangedInTheDialogAreInTheRegistryAfterClose) {
  App app;
  ASSERT_TRUE(app.StartWith()) << app.Dump();
  ASSERT_TRUE(App::Ok(app.Command("main_dialog", IDC_OPTIONS)));
  const unsigned dlg = app.WaitForModal("DLG_OPTIONS");
  ASSERT_NE(dlg, 0u) << app.Dump();
  const std::string w = std::to_string(dlg);
  EXPECT_EQ(Check(app, dlg, IDC_CONFIRM_DELETE), 1);
  EXPECT_EQ(Check(app, dlg, IDC_TYPE_BINARY), 1);
  for (int id : std::initializer_list<int>{IDC_PASSIVE_MODE, IDC_VERBOSE, IDC_SORT_BY_NAME, IDC_CONFIRM_DELETE, IDC_TYPE_L8}) ASSERT_TRUE(App::Ok(app.Command(w, id))) << id;
  ASSERT_TRUE(App::Ok(app.Type(w, IDC_TRANS_SIZE, "5000")));
  ASSERT_TRUE(App::Ok(app.Type(w, IDC_VIEWER, "viewer.exe")));
  ASSERT_TRUE(App::Ok(app.Command(w, ui::IDOK)));
  ASSERT_TRUE(app.WaitIdle());
  EXPECT_EQ(app.Active(), 0u) << "the dialog is closed";
  const unsigned main = app.MainDialog();
  EXPECT_EQ(Check(app, main, IDC_TYPE_L8), 1) << "radio buttons follow the dialog";
  EXPECT_EQ(Check(app, main, IDC_TYPE_BINARY), 0);

  ASSERT_EQ(app.Close(), 0) << app.Dump();

  // Defaults 160 (Confirm Delete, Sort by Name); Sort by Name switched off,
  // Confirm Delete grey (stored as off), Passive Mode and Verbose on.
  EXPECT_EQ(Stored(app.RegistryFile(), L"UserFlags").dword, 256u + 16u);
  EXPECT_EQ(Stored(app.RegistryFile(), L"TransSize").dword, 4096u);
  EXPECT_EQ(Stored(app.RegistryFile(), L"TxType").text, L"L8");
  EXPECT_EQ(Stored(app.RegistryFile(), L"Viewer").text, L"viewer.exe");
  EXPECT_EQ(Stored(app.RegistryFile(), L"MailAddr").text, L"tester@example.invalid");
  EXPECT_EQ(Stored(app.RegistryFile(), L"AutoStart").dword, 0u);
}

// The main window's client height when the layout is chosen (before the
// command bar is added, so the whole screen height) chooses the dialogs: 300
// pixels and more the large ones.
TEST(SettingsOptionsTest, ClientHeight299ChoosesTheSmallDialogsAnd300TheLarge) {
  struct Case {
    int client_height;
    const char* main_template;
    const char* options_template;
  } cases[] = {{299, "202", "DLG_OPTIONS_SM"}, {300, "102", "DLG_OPTIONS"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.client_height);
    App app;
    ASSERT_TRUE(app.StartWith({}, {"--screen=640x" + std::to_string(c.client_height)})) << app.Dump();
    auto main = app.Window(app.MainDialog());
    ASSERT_TRUE(main);
    EXPECT_EQ(main->Get("template")->text, c.main_template);
    ASSERT_TRUE(App::Ok(app.Command("main_dialog", IDC_OPTIONS)));
    const unsigned dlg = app.WaitForModal(c.options_template);
    ASSERT_NE(dlg, 0u) << app.Dump();
    EXPECT_EQ(app.Control(dlg, ui::IDCANCEL).has_value(), std::string(c.options_template) == "DLG_OPTIONS");
    ASSERT_TRUE(App::Ok(app.Request(R"({"op":"close","window":"active"})")));
    ASSERT_TRUE(app.WaitIdle());
    EXPECT_EQ(app.Active(), 0u);
  }
}

}  // namespace
