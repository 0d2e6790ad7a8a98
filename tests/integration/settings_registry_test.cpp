// The registry file end to end: two programs on one file, a file spoiled while
// the program runs, a file that is not a regular file, and the session values
// the connection dialog refuses or bounds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/registry/registry.h"
#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "shell_app.h"

namespace {

using shellapp::App;
using shellapp::CountContaining;

constexpr unsigned kVerboseBit = 16;
const std::wstring kProgram = L"Software\\Brenlow\\Corvane";

std::string FileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

registry::Value Stored(const std::filesystem::path& file, const std::wstring& key, const wchar_t* name) {
  registry::SetFile(file);
  registry::Value v;
  EXPECT_EQ(registry::QueryValue(key, name, &v), registry::ERROR_SUCCESS) << "no value";
  return v;
}

bool Ok(const std::string& answer) {
  EXPECT_TRUE(App::Ok(answer)) << answer;
  return App::Ok(answer);
}

// Ticks Verbose in the Options dialog and confirms it.
void TickVerbose(App& app) {
  ASSERT_TRUE(Ok(app.Command("main_dialog", IDC_OPTIONS)));
  const unsigned options = app.WaitForModal("DLG_OPTIONS");
  ASSERT_NE(options, 0u) << app.Dump();
  ASSERT_TRUE(Ok(app.Command(std::to_string(options), IDC_VERBOSE)));
  ASSERT_TRUE(Ok(app.Command(std::to_string(options), ui::IDOK)));
  ASSERT_TRUE(app.WaitIdle());
}

// Two programs on one registry file (the second reaches it through a link):
// one changes an option, the other changes nothing; whichever closes last, the
// change is kept, and so is the session neither touched.
TEST(SettingsRegistryTest, TwoProgramsOnOneFileKeepTheOneChangeInBothClosingOrders) {
  for (const bool changer_closes_first : {true, false}) {
    SCOPED_TRACE(changer_closes_first ? "changer closes first" : "changer closes last");
    App changer, idle;
    ASSERT_TRUE(changer.StartWith({"", "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane\\home]",
                                   "\"Host\"=\"127.0.0.2\""}))
        << changer.Dump();
    std::filesystem::remove(idle.RegistryFile());
    std::filesystem::create_symlink(changer.RegistryFile(), idle.RegistryFile());
    ASSERT_TRUE(idle.Start()) << idle.Dump();
    ASSERT_TRUE(idle.WaitIdle());
    TickVerbose(changer);
    App& first = changer_closes_first ? changer : idle;
    App& last = changer_closes_first ? idle : changer;
    ASSERT_EQ(first.Close(), 0);
    ASSERT_EQ(last.Close(), 0);
    EXPECT_EQ(Stored(changer.RegistryFile(), kProgram, L"UserFlags").dword & kVerboseBit, kVerboseBit);
    EXPECT_EQ(Stored(changer.RegistryFile(), kProgram + L"\\home", L"Host").text, L"127.0.0.2");
    EXPECT_TRUE(std::filesystem::is_symlink(idle.RegistryFile()));
  }
}

// The file replaced with garbage while the program runs: the program says
// where the garbage went, and the next written file still holds the sessions.
TEST(SettingsRegistryTest, FileReplacedWithGarbageDuringARunKeepsTheSessionsInTheNextWrite) {
  App app;
  ASSERT_TRUE(app.StartWith({"", "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane\\home]", "\"Host\"=\"127.0.0.2\"",
                             "", "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane\\work]",
                             "\"Host\"=\"127.0.0.3\""}))
      << app.Dump();
  std::ofstream(app.RegistryFile(), std::ios::trunc) << "garbage from somewhere else\n";
  // ASCII with the radio button: an option that changed, written at Close.
  ASSERT_TRUE(Ok(app.Command("main_dialog", IDC_TYPE_ASCII)));
  ASSERT_EQ(app.Close(), 0);
  EXPECT_EQ(CountContaining(app.LogLines(), "could not be read and was moved to"), 1) << app.Dump();
  EXPECT_EQ(Stored(app.RegistryFile(), kProgram + L"\\home", L"Host").text, L"127.0.0.2");
  EXPECT_EQ(Stored(app.RegistryFile(), kProgram + L"\\work", L"Host").text, L"127.0.0.3");
  EXPECT_EQ(Stored(app.RegistryFile(), kProgram, L"TxType").text, L"ASCII");
  int garbage_kept = 0;
  for (const auto& e : std::filesystem::directory_iterator(app.RegistryFile().parent_path())) {
    if (e.path().filename().string().find(".corrupt-") != std::string::npos &&
        FileText(e.path()) == "garbage from somewhere else\n")
      ++garbage_kept;
  }
  EXPECT_EQ(garbage_kept, 1);
}

// A registry file that is a FIFO, a link to /dev/zero or larger than 16 MiB:
// a clear message at start-up, the file left as it is, and the program goes on
// with its defaults (it never blocks on the file) and ends normally.
TEST(SettingsRegistryTest, RegistryFileThatIsNoRegularFileOrTooLargeIsReportedAndLeftAlone) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* says;
  } cases[] = {
      {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "is a FIFO"},
      {"link to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
       "is a character device"},
      {"17 MiB",
       [](const std::filesystem::path& p) {
         std::ofstream(p) << "Windows Registry Editor Version 5.00\n\n";
         std::filesystem::resize_file(p, 17u << 20);
       },
       "is larger than 16 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    App app;
    std::filesystem::remove(app.RegistryFile());
    c.make(app.RegistryFile());
    const auto type_before = std::filesystem::symlink_status(app.RegistryFile()).type();
    ASSERT_TRUE(app.Start()) << app.Dump();
    ASSERT_TRUE(app.WaitIdle());
    const unsigned box = app.Active();
    ASSERT_NE(box, 0u) << app.Dump();
    EXPECT_EQ(CountContaining(app.LogLines(), c.says), 1) << app.Dump();
    ASSERT_TRUE(Ok(app.Command(std::to_string(box), ui::IDOK)));
    ASSERT_TRUE(app.WaitIdle(20000));
    ASSERT_NE(app.MainDialog(), 0u) << app.Dump();
    TickVerbose(app);  // a change that cannot be stored
    EXPECT_EQ(app.Close(), 0);
    EXPECT_EQ(std::filesystem::symlink_status(app.RegistryFile()).type(), type_before);
    if (std::string(c.name) == "17 MiB") EXPECT_EQ(std::filesystem::file_size(app.RegistryFile()), 17u << 20);
  }
}

class SettingsDialogBoundsTest : public ::testing::Test {
 protected:
  unsigned OpenHost() {
    EXPECT_TRUE(Ok(app.Command("main_dialog", IDC_CONNECT)));
    const unsigned dlg = app.WaitForModal("DLG_HOST");
    EXPECT_NE(dlg, 0u) << app.Dump();
    return dlg;
  }
  App app;
};

// Refused in the dialog with a message, which stays open: a session name with
// a control character, a port of 0 or above 65535. Retries typed above 99, or
// stored so, become 99 with a log line.
TEST_F(SettingsDialogBoundsTest, RefusedNamesAndPortsAndRetriesCutTo99) {
  ASSERT_TRUE(app.StartWith({"", "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane\\many]", "\"Host\"=\"127.0.0.2\"",
                             "\"Retries\"=dword:00000096"}))
      << app.Dump();
  const unsigned dlg = OpenHost();
  ASSERT_NE(dlg, 0u);
  const std::string d = std::to_string(dlg);
  struct Refusal {
    const char* name;
    const char* session;
    const char* port;
    const char* says;
  } refusals[] = {
      {"tab in the name", "a\\tb", "21", "A session name cannot contain a control character"},
      {"escape in the name", "x\\u001by", "21", "A session name cannot contain a control character"},
      {"port 0", "p0", "0", "The FTP port must be a number from 1 to 65535"},
      {"port 65536", "p65536", "65536", "The FTP port must be a number from 1 to 65535"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.name);
    const std::size_t mark = app.LogLines().size();
    ASSERT_TRUE(Ok(app.Request(R"({"op":"type","window":)" + d + R"(,"id":)" + std::to_string(IDC_HOST_SESSION) + R"(,"text":")" + r.session + "\"}")));
    ASSERT_TRUE(Ok(app.Type(d, IDC_HOST_HOST, "127.0.0.9")));
    ASSERT_TRUE(Ok(app.Type(d, IDC_HOST_PORT, r.port)));
    for (int button : {101, 1}) {
      ASSERT_TRUE(Ok(app.Command(d, button)));
      ASSERT_TRUE(app.WaitIdle());
      EXPECT_EQ(app.Active(), dlg);
    }
    EXPECT_EQ(shellapp::Count(app.LogSince(mark), r.says), 2) << app.Dump();
  }
  // Retries: stored 150 shows as 99; typed 150 is saved as 99.
  const std::size_t mark = app.LogLines().size();
  ASSERT_TRUE(Ok(app.Type(d, IDC_HOST_SESSION, "many")));
  EXPECT_EQ(app.Text(dlg, IDC_HOST_RETRIES), "99");
  EXPECT_GE(CountContaining(app.LogSince(mark), "\"Retries\" value 150 is more than 99"), 1) << app.Dump();
  ASSERT_TRUE(Ok(app.Type(d, IDC_HOST_SESSION, "typed")));
  ASSERT_TRUE(Ok(app.Type(d, IDC_HOST_HOST, "127.0.0.9")));
  ASSERT_TRUE(Ok(app.Type(d, IDC_HOST_RETRIES, "150")));
  ASSERT_TRUE(Ok(app.Command(d, IDC_HOST_SAVE)));
  EXPECT_EQ(app.Text(dlg, IDC_HOST_RETRIES), "99");
  ASSERT_TRUE(Ok(app.Command(d, ui::IDCANCEL)));
  ASSERT_TRUE(app.WaitIdle());
  ASSERT_EQ(app.Close(), 0);
  EXPECT_EQ(Stored(app.RegistryFile(), kProgram + L"\\typed", L"Retries").dword, 99u);
  registry::SetFile(app.RegistryFile());
  for (const char* name : {"p0", "p65536"}) {
    EXPECT_FALSE(registry::KeyExists(kProgram + L"\\" + std::wstring(name, name + strlen(name)))) << name;
  }
  std::wstring sub;
  for (std::uint32_t i = 0; registry::EnumKey(kProgram, i, &sub) == registry::ERROR_SUCCESS; ++i) {
    for (wchar_t ch : sub) EXPECT_GE(ch, 32) << "a session with a control character was stored";
  }
}

}  // namespace
