// The headless driver answering modal windows from a terminal: standard input
// is a pseudo-terminal here; password fields are read without echo.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/headless/headless_driver.h"
#include "platform/threads/threads.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using ui::Hwnd;

class HeadlessTerminalTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    saved_stdin_ = ::dup(STDIN_FILENO);
    saved_stderr_ = ::dup(STDERR_FILENO);
    ::dup2(slave_, STDIN_FILENO);
    ::dup2(slave_, STDERR_FILENO);  // the questions
    ui::InstallDriver(headless::CreateDriver(ui::PlatformOptions()));
  }
  void TearDown() override {
    threads::StopWorker();
    UiTest::TearDown();
    ui::ShutdownDriver();
    ::dup2(saved_stdin_, STDIN_FILENO);
    ::close(saved_stdin_);
    ::dup2(saved_stderr_, STDERR_FILENO);
    ::close(saved_stderr_);
    ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  void Write(const std::string& s) { ASSERT_EQ(::write(master_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  // What the terminal echoed back so far.
  std::string Echoed() {
    std::string out;
    char buf[512];
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, 50) > 0) {
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }
  bool EchoOff() {
    termios t{};
    return ::tcgetattr(slave_, &t) == 0 && !(t.c_lflag & ECHO);
  }
  int master_ = -1, slave_ = -1, saved_stdin_ = -1, saved_stderr_ = -1;
};

// Every control is asked in order with its current value; Enter keeps it, the
// password is read hidden, a check box takes y or n, a list an entry's number;
// then the default button is pressed.
TEST_F(HeadlessTerminalTest, ControlsAreAskedInOrderWithTheirValuesThenTheDefaultButtonPressed) {
  EXPECT_TRUE(ui::CanPrompt());
  std::atomic<ui::LResult> result{-5};
  std::wstring edit, password, combo;
  int check = -1, three = -1, drop = -5;
  ui::DlgProc proc = [&](Hwnd h, unsigned msg, ui::WParam wp, ui::LParam) -> ui::LResult {
    if (msg == ui::WM_INITDIALOG) {
      ui::ComboAdd(h, kCombo, L"home");
      ui::ComboAdd(h, kCombo, L"work");
      ui::SetDlgItemText(h, kCombo, L"home");
      ui::ComboAdd(h, kDropList, L"first");
      ui::ComboAdd(h, kDropList, L"second");
      ui::ComboSetCurrent(h, kDropList, 0);
      ui::CheckDlgButton(h, kThree, 1);
      return 1;
    }
    if (msg == ui::WM_COMMAND && ui::LoWord(wp) == ui::IDOK) {
      edit = ui::GetDlgItemText(h, kEdit);
      password = ui::GetDlgItemText(h, kPassword);
      combo = ui::GetDlgItemText(h, kCombo);
      drop = ui::ComboCurrent(h, kDropList);
      check = ui::IsDlgButtonChecked(h, kCheck);
      three = ui::IsDlgButtonChecked(h, kThree);
      ui::EndDialog(h, 7);
      return 1;
    }
    return 0;
  };
  ASSERT_TRUE(threads::StartWorker([&] { result = ui::DialogBox(kTestDialog, ui::kNoWindow, proc); }));
  std::string echoed;
  std::thread user([&] {
    AwaitModal();
    Write("\n");  // the edit keeps "start"
    // The password is typed only once the terminal stopped echoing.
    Eventually([&] { return EchoOff(); });
    Write("secret\n");
    Eventually([&] { return !EchoOff(); });
    // The session-like box keeps its text, the list takes entry 2, the check
    // box y, the three-state box and both radio buttons keep theirs.
    Write("\n2\ny\n\n\n\n");
    Eventually([&] { return result != -5; });
    echoed = Echoed();
  });
  EXPECT_TRUE(PumpUntil([&] { return result != -5; }));
  user.join();
  EXPECT_EQ(result.load(), 7);
  EXPECT_EQ(edit, L"start");
  EXPECT_EQ(password, L"secret");
  EXPECT_EQ(combo, L"home");
  EXPECT_EQ(drop, 1);
  EXPECT_EQ(check, 1);
  EXPECT_EQ(three, 1);
  for (const char* question : {"[start]", "[home] 1=home, 2=work", "[first] 1=first, 2=second", "Check [ ] y/n",
                               "Three [x] y/n"}) {
    EXPECT_NE(echoed.find(question), std::string::npos) << question << "\n" << echoed;
  }
  EXPECT_EQ(echoed.find("secret"), std::string::npos) << echoed;
}

TEST_F(HeadlessTerminalTest, AMessageBoxTakesYesAndALostTerminalCancels) {
  std::atomic<int> answer{-5};
  ASSERT_TRUE(threads::StartWorker([&] { answer = ui::MessageBox(ui::kNoWindow, L"Delete?", L"Verify Deletion", ui::MB_YESNO); }));
  std::thread user([&] {
    AwaitModal();
    Write("y\n");
  });
  EXPECT_TRUE(PumpUntil([&] { return answer != -5; }));
  user.join();
  EXPECT_EQ(answer.load(), ui::IDYES);

  // The terminal goes away: the next box is cancelled (No), nothing hangs.
  answer = -5;
  threads::StopWorker();
  ASSERT_TRUE(threads::StartWorker([&] { answer = ui::MessageBox(ui::kNoWindow, L"Again?", L"Corvane", ui::MB_YESNO); }));
  std::thread gone([&] {
    AwaitModal();
    ::close(master_);
    master_ = -1;
  });
  EXPECT_TRUE(PumpUntil([&] { return answer != -5; }));
  gone.join();
  EXPECT_EQ(answer.load(), ui::IDNO);
}

}  // namespace
}  // namespace uitest
