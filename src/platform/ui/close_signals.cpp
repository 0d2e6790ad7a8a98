// The signal handler that only records the signal, and the watcher thread that
// turns it into the main window's close request (or a quit before it exists).
#include "platform/ui/close_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/ui/messages.h"
#include "platform/ui/platform.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

int g_pipe[2] = {-1, -1};
std::atomic<int> g_signals{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Only async-signal-safe work here: the watcher thread does the rest.
void OnSignal(int sig) {
  if (g_signals.fetch_add(1) > 0) {
    // Asked again while closing: the default action, now.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    return;
  }
  const char c = static_cast<char>(sig);
  [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &c, 1);
}

// The close request of the main window, as its close adornment gives it; before
// the main window exists (a start-up message box), the loop is asked to quit.
void RequestClose() {
  const Hwnd main = WellKnownWindow("main_window");
  if (main != kNoWindow && PostMessage(main, WM_CLOSE, 0, 0)) return;
  PostQuitMessage(0);
}

void Watch() {
  for (;;) {
    char c;
    const ssize_t n = ::read(g_pipe[0], &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    RequestClose();
  }
}

}  // namespace

void CloseOnSignals() {
  if (g_pipe[0] >= 0) return;
  if (::pipe2(g_pipe, O_CLOEXEC) != 0) return;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
  std::thread(Watch).detach();
}

}  // namespace ui
