// Cost of one control text change from the worker thread, beside an empty
// thread hop (one hand-over between two threads through a condition variable)
// measured in the same run. The user-interface thread runs its loop meanwhile,
// taking the coalesced changes for the driver. The dialog has the main
// dialog's 40 controls and the one changed is the last, as a byte count is.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/threads/threads.h"
#include "platform/ui/ui.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr ui::ControlTemplate kControls[] = {
#define BENCH_LABEL(id) {ui::ControlKind::Static, id, L"", 10, 10, 40, 8, ui::kVisible},
    BENCH_LABEL(3000) BENCH_LABEL(3001) BENCH_LABEL(3002) BENCH_LABEL(3003) BENCH_LABEL(3004)
    BENCH_LABEL(3005) BENCH_LABEL(3006) BENCH_LABEL(3007) BENCH_LABEL(3008) BENCH_LABEL(3009)
    BENCH_LABEL(3010) BENCH_LABEL(3011) BENCH_LABEL(3012) BENCH_LABEL(3013) BENCH_LABEL(3014)
    BENCH_LABEL(3015) BENCH_LABEL(3016) BENCH_LABEL(3017) BENCH_LABEL(3018) BENCH_LABEL(3019)
    BENCH_LABEL(3020) BENCH_LABEL(3021) BENCH_LABEL(3022) BENCH_LABEL(3023) BENCH_LABEL(3024)
    BENCH_LABEL(3025) BENCH_LABEL(3026) BENCH_LABEL(3027) BENCH_LABEL(3028) BENCH_LABEL(3029)
    BENCH_LABEL(3030) BENCH_LABEL(3031) BENCH_LABEL(3032) BENCH_LABEL(3033) BENCH_LABEL(3034)
    BENCH_LABEL(3035) BENCH_LABEL(3036) BENCH_LABEL(3037) BENCH_LABEL(3038)
#undef BENCH_LABEL
    {ui::ControlKind::Static, 2512, L"", 10, 197, 330, 8, ui::kVisible | ui::kNoWrap},
};
constexpr ui::DialogTemplate kDialog{"BENCH", L"bench", 0, 0, 368, 231, 0, L"MS Sans Serif", 8, kControls};

double HopNs(int rounds) {
  std::mutex m;
  std::condition_variable cv;
  int turn = 0;  // 0: main's turn, 1: the other thread's
  std::thread other([&] {
    for (int i = 0; i < rounds; ++i) {
      std::unique_lock lock(m);
      cv.wait(lock, [&] { return turn == 1; });
      turn = 0;
      cv.notify_all();
    }
  });
  const auto start = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    std::unique_lock lock(m);
    turn = 1;
    cv.notify_all();
    cv.wait(lock, [&] { return turn == 0; });
  }
  const auto ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  other.join();
  return ns / (2.0 * rounds);  // two hops per round
}

}  // namespace

int main() {
  constexpr int kCalls = 200000;
  constexpr int kHops = 20000;
  const ui::Hwnd dlg = ui::CreateDialog(kDialog, ui::kNoWindow, nullptr);
  std::atomic<bool> done{false};
  double change_ns = 0;
  threads::StartWorker([&] {
    const auto start = Clock::now();
    for (int i = 0; i < kCalls; ++i) ui::SetDlgItemText(dlg, 2512, (i & 1) ? L"Receiving file.txt" : L"Received 1024 bytes");
    change_ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kCalls;
    done = true;
    ui::PostQuitMessage(0);
  });
  ui::Message m;
  while (ui::GetMessage(m)) ui::DispatchMessage(m);
  threads::StopWorker();
  const double hop_ns = HopNs(kHops);
  std::printf("control text change from a worker: %.0f ns per call (%d calls)\n", change_ns, kCalls);
  std::printf("empty thread hop:                  %.0f ns per hop (%d hops)\n", hop_ns, 2 * kHops);
  std::printf("ratio change / hop:                %.2f\n", hop_ns > 0 ? change_ns / hop_ns : 0.0);
  return done ? 0 : 1;
}
