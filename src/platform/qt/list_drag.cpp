// The drag stays inside the program (no Qt drag-and-drop session with its own
// loop): the list's viewport holds the pointer while it lasts, so the kernel's
// loop keeps running and a worker's changes keep showing.
#include "platform/qt/list_drag.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/qt/input_post.h"
#include "platform/ui/input.h"

namespace qt {

ListDrag::ListDrag(QAbstractItemView* view, ui::Hwnd dialog, int id)
    : QObject(view), view_(view), port_(view->viewport()), dialog_(dialog), id_(id) {
  view_->setDragEnabled(true);
  view_->setDragDropMode(QAbstractItemView::DragOnly);
  port_->installEventFilter(this);
}

ListDrag::~ListDrag() {
  if (active_) {
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
  }
}

void ListDrag::Start() {
  if (active_) return;
  active_ = true;
  QApplication::setOverrideCursor(Qt::ForbiddenCursor);
  port_->grabMouse();
  port_->grabKeyboard();
  // Keys while dragging are the drag's (Escape ends it): watched ahead of the
  // filters that hand keys to the kernel, which were installed before.
  qApp->installEventFilter(this);
  Track(QCursor::pos());
}

int ListDrag::ControlAt(QPoint global) const {
  QWidget* top = view_->window();
  QWidget* child = top->childAt(top->mapFromGlobal(global));
  ui::Hwnd dialog = ui::kNoWindow;
  int id = 0;
  if (child == nullptr || !ControlOfWidget(child, dialog, id) || dialog != dialog_) return 0;
  return id;
}

void ListDrag::Track(QPoint global) {
  const int to = ControlAt(global);
  const bool allowed = to != 0 && to != id_ && ui::input::DropAllowed(dialog_, id_, to);
  QApplication::changeOverrideCursor(allowed ? Qt::DragCopyCursor : Qt::ForbiddenCursor);
}

void ListDrag::Finish(QPoint global, bool drop) {
  active_ = false;
  qApp->removeEventFilter(this);
  port_->releaseKeyboard();
  port_->releaseMouse();
  QApplication::restoreOverrideCursor();
  const int to = drop ? ControlAt(global) : 0;
  // A drop on the list itself or on nothing does nothing.
  if (to == 0 || to == id_) return;
  const ui::Hwnd dialog = dialog_;
  const int from = id_;
  PostInput(ui::kNoWindow, [dialog, from, to] { return ui::input::Drag(dialog, from, to); });
}

bool ListDrag::eventFilter(QObject* watched, QEvent* event) {
  // Compared by pointer only: the view may be half destroyed when its
  // viewport's last events pass.
  if (!active_) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      Finish({}, false);
    }
    return true;
  }
  if (watched != port_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseMove:
      Track(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
      return true;
    case QEvent::MouseButtonRelease:
      Finish(static_cast<QMouseEvent*>(event)->globalPosition().toPoint(), true);
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      return true;
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace qt
