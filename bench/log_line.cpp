// Cost of one log line from the worker thread with the debug window shown,
// beside the same line with no debug window, in the same run: rounds
// alternate between the two. The user-interface thread runs its loop
// meanwhile (the window takes the lines and repaints once a display frame).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "log/debug_line_store.h"
#include "log/debug_window.h"
#include "log/log.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLines = 200000;
constexpr int kRounds = 5;

// Logs kLines lines on the worker while this thread runs the loop; the time
// per line, measured on the worker until the window (if any) has caught up.
double RoundNs() {
  double ns = 0;
  threads::StartWorker([&] {
    const auto start = Clock::now();
    for (int i = 0; i < kLines; ++i) LogPrint(L"200 PORT command successful (line %d)", i);
    ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kLines;
    ui::PostQuitMessage(0);
  });
  ui::Message m;
  while (ui::GetMessage(m)) ui::DispatchMessage(m);
  threads::StopWorker();
  // The window's last refresh and paint.
  const auto until = Clock::now() + std::chrono::seconds(5);
  while (DebugWindow() != ui::kNoWindow && !ui::IsIdle() && Clock::now() < until) {
    if (ui::GetMessage(m)) ui::DispatchMessage(m);
  }
  return ns;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  std::vector<double> without, with;
  for (int r = 0; r < kRounds; ++r) {
    without.push_back(RoundNs());
    OpenDebugWindow();
    with.push_back(RoundNs());
    DestroyDebugWindow();
  }
  const double a = Median(without), b = Median(with);
  std::printf("log line, no debug window:     %.0f ns per line (median of %d rounds of %d)\n", a, kRounds, kLines);
  std::printf("log line, debug window shown:  %.0f ns per line (median of %d rounds of %d)\n", b, kRounds, kLines);
  std::printf("ratio shown / none:            %.2f\n", a > 0 ? b / a : 0.0);
  return 0;
}
