// Tests of the Qt display driver: the kernel with the Qt driver installed on
// Qt's offscreen platform, a loop pump, and user input made as Qt events.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/qt/qt_driver.h"
#include "platform/qt/text_qt.h"
#include "platform/threads/threads.h"
#include "platform/ui/platform_options.h"
#include "platform/ui/ui_fixture.h"
#include "resources/images.h"

namespace qttest {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "test_qt";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The program's images, as main() installs them before the driver opens.
    resources::InstallImages();
    return new QApplication(argc, argv);
  }();
  return *app;
}

class QtTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    App();
    uitest::UiTest::SetUp();
    static int argc = 1;
    static char name[] = "test_qt";
    static char* argv[] = {name, nullptr};
    auto driver = qt::CreateDriver(argc, argv);
    ASSERT_NE(driver, nullptr);
    ui::InstallDriver(std::move(driver));
  }
  void TearDown() override {
    threads::StopWorker();
    uitest::UiTest::TearDown();
    ui::ShutdownDriver();
  }
  // Lets the kernel hand its changes to the driver and run posted input.
  static void Settle(int ms = 30) { uitest::PumpUntil([] { return false; }, ms); }
  template <class W>
  static W* Widget(ui::Hwnd window) {
    return qobject_cast<W*>(qt::WidgetOf(window));
  }
  template <class W>
  static W* Control(ui::Hwnd dlg, int id) {
    return Widget<W>(ui::GetDlgItem(dlg, id));
  }
};

// Runs step from Qt's event processing every few milliseconds until it returns
// true: a user acting on a window that a nested loop (a modal dialog) shows.
class Act {
 public:
  explicit Act(std::function<bool()> step) : step_(std::move(step)) {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
      if (step_()) timer_.stop();
    });
    timer_.start(5);
  }
  bool Done() const { return !timer_.isActive(); }

 private:
  std::function<bool()> step_;
  QTimer timer_;
};

// The innermost modal window, when its widgets are on screen.
inline ui::Hwnd ShownModal() {
  auto m = ui::ModalWindows();
  if (m.empty()) return ui::kNoWindow;
  QWidget* w = qt::WidgetOf(m.back());
  return w != nullptr && w->isVisible() ? m.back() : ui::kNoWindow;
}

// A press and release of the left button at p, or a double-click.
inline void Click(QWidget* w, QPoint p) {
  QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
}
inline void DoubleClick(QWidget* w, QPoint p) {
  Click(w, p);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &dbl);
  QApplication::sendEvent(w, &release);
}
// A key as the user presses it: through the application, so its filters see it.
inline void Key(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
}
inline void Type(QWidget* w, const QString& text) {
  for (QChar c : text) Key(w, c.toUpper().unicode(), QString(c));
}

}  // namespace qttest
