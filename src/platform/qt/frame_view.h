// Widgets of windows that hold other windows: a top-level window (the main
// window: command bar above, main dialog below) and a dialog's client area.
#pragma once

#include <QScrollBar>
#include <QWidget>

#include "platform/ui/driver.h"

class QLabel;

namespace qt {

// A top-level window of a registered class. Its close box asks the kernel.
class FrameView : public QWidget {
 public:
  explicit FrameView(ui::Hwnd window);
  ui::Hwnd Window() const { return window_; }
  // Height of the command bar above the client area.
  int bar_height = 0;
  // The window's own vertical scroll bar, right of the client area; returns
  // the width it takes (0 without one).
  int ShowOwnScroll(const ui::WindowSnapshot& s);
  // Size and place from the kernel: a fixed window every time, a resizable
  // one (down to its least size) only when the program placed it, so that the
  // window manager's resizes and moves, reported to the kernel, are never
  // undone by the changes they cause.
  void ShowPlacement(const ui::WindowSnapshot& s, int extra_width);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  ui::Hwnd window_;
  QScrollBar* scroll_ = nullptr;
  bool resizable_ = false;
  bool placed_ = false;     // the kernel's placement shown at least once
  unsigned placement_ = 0;  // the kernel's placement count last shown
  QSize kernel_size_;       // the size the kernel has, as last shown or reported
  QPoint kernel_pos_;       // the position the kernel has, as last reported
};

// A dialog: its controls sit on the client widget. Shown inside its owner (the
// main dialog under the command bar) or as a window of its own (modal dialogs,
// message boxes, the file-open dialog).
class DialogView : public QWidget {
 public:
  DialogView(const ui::WindowSnapshot& s, QWidget* parent, bool own_window);
  ui::Hwnd Dialog() const { return dialog_; }
  QWidget* Client() const { return client_; }
  bool OwnWindow() const { return own_window_; }
  // Size, position (in the parent's client area or on the screen), own scroll bar.
  // A window of its own is placed where the kernel has it, moved by shift (how
  // far the window manager moved its owner from where the kernel has the
  // owner) and kept on the screen.
  void ShowFrame(const ui::WindowSnapshot& s, QPoint origin);
  // How far this window stands from where the kernel has it.
  QPoint Shift() const { return shift_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Scrolls a dialog with its own scroll bar (the small-screen layout).
  void wheelEvent(QWheelEvent* event) override;

 private:
  ui::Hwnd dialog_;
  bool own_window_;
  QWidget* client_;
  QScrollBar* scroll_ = nullptr;
  QLabel* icon_ = nullptr;  // message boxes
  int icon_width_ = 0;
  QPoint shift_;
  QPoint placed_{-1 << 30, 0};  // the kernel's position last placed at, with its shift
};

// Where a window of size at top-left pos stands once kept inside area.
QPoint KeptOnScreen(QPoint pos, QSize size, const QRect& area);

}  // namespace qt
