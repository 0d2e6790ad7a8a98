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
#include "resources/ids.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr ui::ControlTemplate kControls[] = {
#define BENCH_LABEL(id) {ui::ControlKind::Static, id, L"", 10, 10, 40, 8, ui::kVisible},
    BENCH_LABEL(4000) BENCH_LABEL(4001) BENCH_LABEL(4002) BENCH_LABEL(4003) BENCH_LABEL(4004)
    BENCH_LABEL(4005) BENCH_LABEL(4006) BENCH_LABEL(4007) BENCH_LABEL(4008) BENCH_LABEL(4009)
    BENCH_LABEL(4010) BENCH_LABEL(4011) BENCH_LABEL(4012) BENCH_LABEL(4013) BENCH_LABEL(4014)
    BENCH_LABEL(4015) BENCH_LABEL(4016) BENCH_LABEL(4017) BENCH_LABEL(4018) BENCH_LABEL(4019)
    BENCH_LABEL(4020) BENCH_LABEL(4021) BENCH_LABEL(4022) BENCH_LABEL(4023) BENCH_LABEL(4024)
    BENCH_LABEL(4025) BENCH_LABEL(4026) BENCH_LABEL(4027) BENCH_LABEL(4028) BENCH_LABEL(4029)
    BENCH_LABEL(4030) BENCH_LABEL(4031) BENCH_LABEL(4032) BENCH_LABEL(4033) BENCH_LABEL(4034)
    BENCH_LABEL(4035) BENCH_LABEL(4036) BENCH_LABEL(4037) BENCH_LABEL(4038)
#undef BENCH_LABEL
    {ui::ControlKind::Static, IDC_STATUS_OPERATION, L"", 10, 197, 330, 8, ui::kVisible | ui::kNoWrap},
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
    for (int i = 0; i < kCalls; ++i) ui::SetDlgItemText(dlg, IDC_STATUS_OPERATION, (i & 1) ? L"Receiving file.txt" : L"Received 1024 bytes");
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
