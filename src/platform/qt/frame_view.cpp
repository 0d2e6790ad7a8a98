// FrameView and DialogView: the top-level frame with its close box, keys, wheel
// and own scroll bar, and a dialog's client area placed and kept on the screen.
#include "platform/qt/frame_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

#include "platform/qt/input_post.h"
#include "platform/qt/painted_window.h"
#include "platform/qt/scroll_requests.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/input.h"

namespace qt {
namespace {

constexpr int kScrollWidth = 14;
constexpr int kIconSpace = 44;

QStyle::StandardPixmap IconOf(unsigned flags) {
  switch (flags & 0xF0) {
    case ui::MB_ICONERROR: return QStyle::SP_MessageBoxCritical;
    case ui::MB_ICONQUESTION: return QStyle::SP_MessageBoxQuestion;
    case ui::MB_ICONEXCLAMATION: return QStyle::SP_MessageBoxWarning;
    default: return QStyle::SP_MessageBoxInformation;
  }
}

// The close box asks the kernel; the window goes when the kernel destroys it.
void AskClose(ui::Hwnd window, QCloseEvent* event) {
  event->ignore();
  PostInput(ui::kNoWindow, [window] { return ui::input::Close(window); });
}

}  // namespace

FrameView::FrameView(ui::Hwnd window) : QWidget(nullptr), window_(window) {
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void FrameView::closeEvent(QCloseEvent* event) { AskClose(window_, event); }

void FrameView::ShowPlacement(const ui::WindowSnapshot& s, int extra_width) {
  const QSize size(s.pixels.Width() + extra_width, s.pixels.Height());
  if (!s.resizable) {
    resizable_ = false;
    setFixedSize(size);
    // A window placed by the program (the main window is not) goes there.
    if (s.pixels.left != 0 || s.pixels.top != 0) move(s.pixels.left, s.pixels.top);
    return;
  }
  if (!resizable_) {
    resizable_ = true;
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  setMinimumSize(s.min_size.cx + extra_width, s.min_size.cy);
  if (placed_ && s.placement == placement_) return;
  placed_ = true;
  placement_ = s.placement;
  kernel_size_ = size;
  resize(size);
  if (s.pixels.left != 0 || s.pixels.top != 0) {
    // A remembered place on a screen that has changed since is kept on it.
    QScreen* sc = screen();
    const QPoint wanted(s.pixels.left, s.pixels.top);
    move(sc != nullptr ? KeptOnScreen(wanted, size, sc->availableGeometry()) : wanted);
  }
}

void FrameView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The window manager's resize (or one kept to the least size): told to the
  // kernel, which lays the window out again.
  if (!resizable_ || size() == kernel_size_) return;
  kernel_size_ = size();
  const int cx = width() - (scroll_ != nullptr ? kScrollWidth : 0), cy = height();
  PostInput(ui::kNoWindow, [w = window_, cx, cy] { return ui::input::Resized(w, cx, cy); });
}

void FrameView::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Where the window stands, frame included, as move() takes it.
  if (!resizable_ || !isVisible() || pos() == kernel_pos_) return;
  kernel_pos_ = pos();
  PostInput(ui::kNoWindow, [w = window_, p = pos()] { return ui::input::Moved(w, p.x(), p.y()); });
}

void FrameView::paintEvent(QPaintEvent*) { DrawPaintedFrame(*this, window_, bar_height); }

void FrameView::keyPressEvent(QKeyEvent* event) {
  if (!ForwardPaintedKey(window_, *event)) QWidget::keyPressEvent(event);
}

void FrameView::wheelEvent(QWheelEvent* event) {
  // Three lines a notch, as desktop text views scroll.
  const int notches = event->angleDelta().y() / 120;
  if (scroll_ == nullptr || notches == 0) return QWidget::wheelEvent(event);
  ForwardPaintedWheel(window_, 3 * notches);
  event->accept();
}

int FrameView::ShowOwnScroll(const ui::WindowSnapshot& s) {
  if (!s.has_scroll) return 0;
  if (scroll_ == nullptr) {
    scroll_ = new QScrollBar(Qt::Vertical, this);
    ConnectScrollRequests(scroll_, window_, 0, window_);
    scroll_->show();
    // A scrolled window of its own takes the keys (Escape, copy).
    setFocusPolicy(Qt::StrongFocus);
  }
  scroll_->setGeometry(s.client.Width(), bar_height, kScrollWidth, s.client.Height());
  ShowScroll(scroll_, s);
  return kScrollWidth;
}

DialogView::DialogView(const ui::WindowSnapshot& s, QWidget* parent, bool own_window)
    : QWidget(parent, own_window ? Qt::Dialog : Qt::Widget),
      dialog_(s.window),
      own_window_(own_window),
      client_(new QWidget(this)) {
  if (s.kind == ui::WindowKind::MessageBox && (s.message_box_flags & 0xF0) != 0) {
    icon_ = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon_->setPixmap(style()->standardIcon(IconOf(s.message_box_flags), nullptr, this).pixmap(size, size));
    icon_->setGeometry(8, 8, size, size);
    icon_width_ = kIconSpace;
  }
  client_->setAutoFillBackground(false);
  if (own_window) {
    // A caption, and a close box only where the template asks for one.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (s.style & ui::kSysMenu) flags |= Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
  }
}

void DialogView::ShowFrame(const ui::WindowSnapshot& s, QPoint origin) {
  const bool scrolled = s.has_scroll || (s.style & ui::kVScroll) != 0;
  if (scrolled && scroll_ == nullptr) {
    scroll_ = new QScrollBar(Qt::Vertical, this);
    ConnectScrollRequests(scroll_, dialog_, 0, dialog_);
    scroll_->show();
  }
  const int w = s.pixels.Width(), h = s.pixels.Height();
  const int extra = icon_width_ + (scroll_ != nullptr ? kScrollWidth : 0);
  client_->setGeometry(icon_width_, 0, w, h);
  if (scroll_ != nullptr) {
    scroll_->setGeometry(icon_width_ + w, 0, kScrollWidth, h);
    ShowScroll(scroll_, s);
  }
  if (own_window_) {
    setFixedSize(w + extra, h);
    // A message box with an icon grows to the left, keeping its centre. The
    // window is placed again only when the kernel moves it or its owner moved,
    // so that the user's own move of it stays.
    const QPoint wanted(origin.x() + s.pixels.left - icon_width_ / 2, origin.y() + s.pixels.top);
    if (wanted != placed_) {
      placed_ = wanted;
      QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
      const QPoint pos = screen != nullptr ? KeptOnScreen(wanted, size(), screen->availableGeometry()) : wanted;
      shift_ = pos - QPoint(s.pixels.left, s.pixels.top);
      move(pos);
    }
  } else {
    setGeometry(origin.x() + s.pixels.left, origin.y() + s.pixels.top, w + extra, h);
  }
}

QPoint KeptOnScreen(QPoint pos, QSize size, const QRect& area) {
  // Room for the window manager's caption above the client area.
  constexpr int kCaption = 24;
  const int right = area.right() + 1 - size.width(), bottom = area.bottom() + 1 - size.height();
  const int x = std::max(area.left(), std::min(pos.x(), right));
  const int y = std::max(area.top(), std::min(std::max(pos.y(), area.top() + kCaption), bottom));
  return {x, y};
}

void DialogView::closeEvent(QCloseEvent* event) { AskClose(dialog_, event); }

void DialogView::wheelEvent(QWheelEvent* event) {
  // A wheel over a control that does not scroll itself comes here too.
  const int notches = event->angleDelta().y() / 120;
  if (scroll_ == nullptr || notches == 0) return QWidget::wheelEvent(event);
  ForwardPaintedWheel(dialog_, 3 * notches);
  event->accept();
}

}  // namespace qt
