// Drawing a painted window's frame from the kernel on its widget, and passing
// its wheel steps and keys to the kernel.
#include "platform/qt/painted_window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <cstdlib>

#include "platform/qt/input_post.h"
#include "platform/qt/text_qt.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/input.h"
#include "platform/ui/messages.h"
#include "platform/ui/paint.h"

namespace qt {
namespace {

// Paints the kernel's recorded frame of a window onto a widget and turns wheel steps and keys into
// kernel input. Drawing is a synchronous read of the last frame, whereas input is posted as tasks.
// Scroll requests name the window to be shown again afterwards; Escape and the control characters
// do not. Colors are packed as 0xRRGGBB, so 0xFF8000 becomes red 255, green 128, blue 0.
QColor ColorOf(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

void DrawPaintedFrame(QWidget& widget, ui::Hwnd window, int top) {
  ui::PaintedFrame frame;
  if (!ui::GetPaintedFrame(window, frame)) return;
  QPainter painter(&widget);
  const QRect client(0, top, frame.clip.Width(), frame.clip.Height());
  painter.fillRect(client, ColorOf(frame.background));
  painter.setClipRect(client);
  painter.setFont(widget.font());
  painter.setPen(Qt::black);
  const QFontMetrics metrics(widget.font());
  for (const ui::DrawnText& t : frame.texts) {
    const QString text = ToQ(t.text);
    if (!t.transparent) {
      // Opaque text first covers what lies under it, in a box measured with the same font that
      // draws it.
      painter.fillRect(QRect(t.x, top + t.y, metrics.horizontalAdvance(text), metrics.height()), ColorOf(frame.background));
    }
    // drawText takes a baseline, while t.y is the top of the text: top 24, t.y 20 and ascent 12
    // give 56.
    painter.drawText(t.x, top + t.y + metrics.ascent(), text);
  }
}

void ForwardPaintedWheel(ui::Hwnd window, int steps) {
  const unsigned request = steps > 0 ? ui::SB_LINEUP : ui::SB_LINEDOWN;
  // One task per step: -3 posts three line-down requests, 0 posts none.
  for (int i = 0; i < std::abs(steps); ++i) {
    PostInput(window, [window, request] { return ui::input::Scroll(window, 0, request, 0); });
  }
}

bool ForwardPaintedKey(ui::Hwnd window, const QKeyEvent& key) {
  const bool ctrl = (key.modifiers() & Qt::ControlModifier) != 0;
  if (key.key() == Qt::Key_Escape && !ctrl) {
    PostInput(ui::kNoWindow, [window] { return ui::input::Key(window, 0, ui::VK_ESCAPE); });
    return true;
  }
  // The arrow and page keys are the scroll bar's requests.
  unsigned request = 0;
  switch (key.key()) {
    // Requests are held one higher so that 0 can mean no scroll key, even if a request's own value
    // is 0; the task subtracts the one again.
    case Qt::Key_Up: request = ui::SB_LINEUP + 1; break;
    case Qt::Key_Down: request = ui::SB_LINEDOWN + 1; break;
    case Qt::Key_PageUp: request = ui::SB_PAGEUP + 1; break;
    case Qt::Key_PageDown: request = ui::SB_PAGEDOWN + 1; break;
    default: break;
  }
  if (request != 0 && !ctrl) {
    PostInput(window, [window, request] { return ui::input::Scroll(window, 0, request - 1, 0); });
    return true;
  }
  if (!ctrl || (key.key() != Qt::Key_A && key.key() != Qt::Key_C)) return false;
  const unsigned ch = key.key() == Qt::Key_A ? 1 : 3;
  PostInput(ui::kNoWindow, [window, ch] {
    // Read inside the task, right around the Char call, because the key has no effect before the
    // task runs.
    const std::wstring before = ui::GetClipboardText();
    std::string error = ui::input::Char(window, 0, ch);
    const std::wstring after = ui::GetClipboardText();
    if (after != before) QGuiApplication::clipboard()->setText(ToQ(after));
    return error;
  });
  return true;
}

}  // namespace qt
