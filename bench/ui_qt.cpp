// A worker changes the received-bytes line one million times while the
// user-interface thread runs the loop and the display driver shows the changes: time per
// change with the Qt driver beside the headless driver's, in the same run.
//
//   bench_ui_qt [changes]     (default 1000000; QT_QPA_PLATFORM=offscreen
//                              when there is no display)
#include <QApplication>
#include <QLabel>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/headless/headless_driver.h"
#include "platform/qt/qt_driver.h"
#include "platform/qt/text_qt.h"
#include "platform/threads/threads.h"
#include "platform/ui/kernel_testing.h"
#include "platform/ui/platform_options.h"
#include "platform/ui/ui.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace {

constexpr int kStatusLine = IDC_RECEIVED_BYTES;
constexpr unsigned kDone = ui::WM_USER + 1;

struct Result {
  double ns_per_change = 0;
  std::wstring shown;     // the status line's text on screen at the end (Qt)
  std::string platform;  // Qt's platform plugin
};

Result Run(std::unique_ptr<ui::Driver> driver, long changes) {
  ui::ResetKernelForTests();
  ui::InstallDriver(std::move(driver));
  bool done = false;
  const ui::Hwnd dlg = ui::CreateDialog(resources::kDlgMain102, ui::kNoWindow,
                                        [&done](ui::Hwnd, unsigned m, ui::WParam, ui::LParam) -> ui::LResult {
                                          if (m == kDone) done = true;
                                          return m == ui::WM_INITDIALOG;
                                        });
  // The first repaint is not part of the measurement.
  ui::Message msg;
  ui::PostMessage(dlg, ui::WM_USER + 2);
  while (ui::GetMessage(msg) && msg.msg != ui::WM_USER + 2) ui::DispatchMessage(msg);

  std::atomic<std::int64_t> elapsed_ns{0};
  threads::StartWorker([dlg, changes, &elapsed_ns] {
    wchar_t text[32];
    const auto start = std::chrono::steady_clock::now();
    for (long i = 1; i <= changes; ++i) {
      std::swprintf(text, 32, L"%ld", i);
      ui::SetDlgItemText(dlg, kStatusLine, text);
    }
    elapsed_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    ui::PostMessage(dlg, kDone);
  });
  while (!done && ui::GetMessage(msg)) ui::DispatchMessage(msg);
  threads::StopWorker();
  // The loop runs dry (a timer keeps it turning): the last change reaches the
  // driver, which must then show the final text.
  const std::wstring last = std::to_wstring(changes);
  ui::SetTimer(dlg, 1, 5);
  for (int turns = 0; turns < 400; ++turns) {
    auto* label = qobject_cast<QLabel*>(qt::WidgetOf(ui::GetDlgItem(dlg, kStatusLine)));
    if (label == nullptr || qt::FromQ(label->text()) == last) break;
    if (!ui::GetMessage(msg)) break;
    ui::DispatchMessage(msg);
  }
  ui::KillTimer(dlg, 1);

  Result r;
  r.ns_per_change = static_cast<double>(elapsed_ns.load()) / static_cast<double>(changes);
  if (auto* label = qobject_cast<QLabel*>(qt::WidgetOf(ui::GetDlgItem(dlg, kStatusLine)))) {
    r.shown = qt::FromQ(label->text());
    r.platform = QApplication::platformName().toStdString();
  }
  ui::ResetKernelForTests();
  ui::ShutdownDriver();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const long changes = argc > 1 ? std::atol(argv[1]) : 1000000;
  if (changes <= 0) {
    std::fprintf(stderr, "usage: bench_ui_qt [changes]\n");
    return 64;
  }
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
  ui::PlatformOptions options;
  std::string error;
  const char* const no_args[] = {"bench_ui_qt"};
  ui::ParsePlatformOptions(1, no_args, options, error);

  const Result headless = Run(headless::CreateDriver(options), changes);
  int qt_argc = 1;
  auto qt_driver = qt::CreateDriver(qt_argc, argv);
  if (!qt_driver) {
    std::fprintf(stderr, "bench_ui_qt: no display for the Qt driver\n");
    return 1;
  }
  const Result qt = Run(std::move(qt_driver), changes);

  std::printf("the received-bytes line changed %ld times by a worker while the loop ran\n", changes);
  std::printf("  headless driver: %8.1f ns per change\n", headless.ns_per_change);
  std::printf("  qt driver:       %8.1f ns per change (platform %s; last text shown \"%ls\")\n", qt.ns_per_change,
              qt.platform.c_str(), qt.shown.c_str());
  std::printf("  ratio qt / headless: %.2f\n", qt.ns_per_change / headless.ns_per_change);
  return 0;
}
