// The Qt driver: hosts the kernel's loop in Qt's event processing, shows the
// kernel's windows through the widget map and measures with the dialog font.
#include "platform/qt/qt_driver.h"

#include <QApplication>
#include <QTimer>
#include <dlfcn.h>

#include <cstdlib>

#include "platform/qt/dialog_style.h"
#include "platform/qt/font_metrics.h"
#include "platform/qt/images_qt.h"
#include "platform/qt/input_post.h"
#include "platform/qt/wake_event.h"
#include "platform/qt/widget_map.h"
#include "platform/ui/platform.h"
#include "platform/ui/platform_options.h"
#include "platform/ui/images.h"
#include "platform/ui/null_driver.h"
#include "platform/ui/window.h"

namespace qt {
namespace {

class QtDriver : public ui::NullDriver {
 public:
  QtDriver(std::unique_ptr<QApplication> app, ui::Size screen)
      : app_(std::move(app)), screen_(screen), map_(font_) {
    QApplication::setWindowIcon(WindowIcon(ui::GetProgramIcon()));
    QApplication::setStyle(NewDialogStyle());
    QApplication::setFont(font_.Font());
    QApplication::setQuitOnLastWindowClosed(false);  // the kernel ends the program
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &wake_, [this] { timed_out_ = true; });
  }

  std::string Name() const override { return "qt"; }

  void Wake() override { wake_.Wake(); }

  void WaitForWork(int timeout_ms) override {
    timed_out_ = false;
    if (timeout_ms == 0) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      wake_.TakeWoken();
      return;
    }
    if (timeout_ms > 0) timer_.start(timeout_ms);
    while (!wake_.TakeWoken() && !timed_out_) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    timer_.stop();
  }

  void Update(const std::vector<ui::WindowChange>& changes) override { map_.Apply(changes); }

  void ModalStarted(ui::Hwnd window) override { map_.Present(window); }
  void ModalEnded(ui::Hwnd) override {}
  bool CanAnswerPrompts() const override { return true; }

  ui::Size ScreenSize() const override { return screen_; }
  ui::Size BaseUnits() const override { return font_.BaseUnits(); }
  int MeasureText(std::wstring_view text) const override { return font_.Measure(text); }
  ui::TextMetrics GetTextMetrics() const override { return font_.Text(); }

  // Any thread (the Bell option sounds from the worker): the beep is made on
  // the user-interface thread, where the display connection lives.
  void MessageBeep(ui::Beep) override {
    QMetaObject::invokeMethod(&wake_, [] { QApplication::beep(); }, Qt::QueuedConnection);
  }
  // The status lines show the log; nothing else to write.
  void LogLine(std::wstring_view) override {}
  void EchoText(std::wstring_view) override {}

  WidgetMap& Map() { return map_; }

 private:
  std::unique_ptr<QApplication> app_;  // null when the application was there before
  ui::Size screen_;
  FontMetrics font_;
  WakeReceiver wake_;
  QTimer timer_;
  bool timed_out_ = false;
  WidgetMap map_;
};

QtDriver* Installed() { return dynamic_cast<QtDriver*>(&ui::CurrentDriver()); }

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

// An X display that answers. Qt ends the program when its platform cannot
// start, so a DISPLAY naming a server that is not there is checked first (with
// the X connection library Qt itself loads; when it cannot be loaded, Qt is
// left to try).
bool XDisplayAnswers() {
  void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (xcb == nullptr) return true;
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
  auto has_error = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
  bool answers = true;
  if (connect != nullptr && has_error != nullptr && disconnect != nullptr) {
    void* c = connect(nullptr, nullptr);
    answers = c != nullptr && has_error(c) == 0;
    if (c != nullptr) disconnect(c);
  }
  ::dlclose(xcb);
  return answers;
}

bool DisplayThere() {
  if (Set("QT_QPA_PLATFORM") || Set("WAYLAND_DISPLAY")) return true;
  return Set("DISPLAY") && XDisplayAnswers();
}

}  // namespace

std::unique_ptr<ui::Driver> CreateDriver(int& argc, char** argv) {
  std::unique_ptr<QApplication> app;
  if (QApplication::instance() == nullptr) {
    // Without a display QApplication would end the program: fall back instead.
    if (!DisplayThere()) return nullptr;
    app = std::make_unique<QApplication>(argc, argv);
  }
  const ui::PlatformOptions& options = ui::CurrentPlatformOptions();
  return std::make_unique<QtDriver>(std::move(app), ui::Size{options.screen_cx, options.screen_cy});
}

QWidget* WidgetOf(ui::Hwnd window) {
  QtDriver* d = Installed();
  return d == nullptr ? nullptr : d->Map().Find(window);
}

void RefreshWindow(ui::Hwnd window) {
  if (QtDriver* d = Installed()) d->Map().Refresh(window);
}

bool ControlOfWidget(const QWidget* widget, ui::Hwnd& dialog, int& id) {
  QtDriver* d = Installed();
  return d != nullptr && d->Map().ControlOf(widget, dialog, id, true);
}

void PostInput(ui::Hwnd shown_again, std::function<std::string()> input) {
  ui::RunOnUiThread([shown_again, input = std::move(input)] {
    input();
    if (shown_again != ui::kNoWindow && ui::IsWindow(shown_again)) RefreshWindow(shown_again);
  });
}

}  // namespace qt

// Leak checking (sanitized builds): allocations that the desktop libraries
// under Qt keep until the process ends are not the program's leaks.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libQt6DBus.so\n";
}
