// The headless driver: the screen is only a size; log lines and echoed texts
// go to standard output; modal windows are answered by the automation client,
// from the terminal, or cancelled.
#include "platform/headless/headless_driver.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <mutex>
#include <optional>
#include <string>

#include "platform/headless/terminal_prompt.h"
#include "platform/text/encoding.h"
#include "platform/ui/automation.h"
#include "platform/ui/null_driver.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/driver.h"
#include "platform/ui/platform.h"

namespace headless {
namespace {

// The null driver's wake and wait, screen measures and silence, but for what
// is overridden here.
class HeadlessDriver : public ui::NullDriver {
 public:
  explicit HeadlessDriver(const ui::PlatformOptions& options)
      : screen_{options.screen_cx, options.screen_cy}, terminal_(::isatty(STDIN_FILENO) == 1) {
    // A reader that goes away (corvane --headless | head) stops the echo, not
    // the program.
    ::signal(SIGPIPE, SIG_IGN);
  }

  std::string Name() const override { return "headless"; }

  // A progress bar is shown as a line of its text, once a second while it
  // stays shown (a transfer quicker than that prints none).
  void Update(const std::vector<ui::WindowChange>& changes) override {
    for (const auto& c : changes) {
      if ((c.what & (ui::kChangeText | ui::kChangeState | ui::kChangeCreated)) == 0) continue;
      ui::WindowSnapshot s;
      if (!ui::GetWindowSnapshot(c.window, s) || s.kind != ui::WindowKind::Control ||
          s.control != ui::ControlKind::ProgressBar) {
        continue;
      }
      ShowProgress(s);
    }
  }

  void ModalStarted(ui::Hwnd window) override {
    if (ui::automation::Active()) return;  // the client answers
    if (terminal_ && !ui::automation::UsesStdout()) {
      AskOnTerminal(window);
      return;
    }
    // Nobody can answer: the window closes as cancelled.
    CancelModal(window);
  }
  bool CanAnswerPrompts() const override { return terminal_ && !ui::automation::UsesStdout(); }

  ui::Size ScreenSize() const override { return screen_; }
  // A 16-pixel font with 4 pixels between lines: a 20-pixel line.
  ui::TextMetrics GetTextMetrics() const override { return {16, 4}; }

  void LogLine(std::wstring_view text) override { Print(text); }
  void EchoText(std::wstring_view text) override {
    if (!text.empty()) Print(text);
  }

 private:
  using Clock = std::chrono::steady_clock;

  void ShowProgress(const ui::WindowSnapshot& s) {
    const auto now = Clock::now();
    if (!s.visible || s.text.empty()) {
      progress_since_.reset();
      return;
    }
    if (!progress_since_) {
      progress_since_ = now;
      return;
    }
    if (now - *progress_since_ < std::chrono::seconds(1)) return;
    progress_since_ = now;
    Print(s.text);
  }

  void Print(std::wstring_view text) {
    if (ui::automation::UsesStdout()) return;  // standard output carries the channel only
    std::string line = text::ToUtf8(text);
    line += '\n';
    std::lock_guard lock(out_mutex_);
    if (out_broken_) return;
    std::size_t done = 0;
    while (done < line.size()) {
      const ssize_t n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        out_broken_ = true;
        return;
      }
      done += static_cast<std::size_t>(n);
    }
  }

  ui::Size screen_;
  bool terminal_;
  std::optional<Clock::time_point> progress_since_;  // the last progress line, or the bar shown
  std::mutex out_mutex_;
  bool out_broken_ = false;
};

}  // namespace

std::unique_ptr<ui::Driver> CreateDriver(const ui::PlatformOptions& options) {
  return std::make_unique<HeadlessDriver>(options);
}

}  // namespace headless
