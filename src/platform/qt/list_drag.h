// Drags from a list to another control of its dialog: the list starts one when
// the user moves a pressed selection; the pointer shows whether the dialog
// would take the drop where it is; the release reports the drop to the kernel.
#pragma once

#include <QObject>
#include <QPoint>

#include "platform/ui/types.h"

class QAbstractItemView;

namespace qt {

class ListDrag : public QObject {
 public:
  ListDrag(QAbstractItemView* view, ui::Hwnd dialog, int id);
  ~ListDrag() override;
  // Called from the view's startDrag: the drag follows the pointer from here.
  void Start();
  bool Active() const { return active_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The control of the dialog under a screen point; 0 for none.
  int ControlAt(QPoint global) const;
  void Track(QPoint global);
  void Finish(QPoint global, bool drop);

  QAbstractItemView* view_;
  QWidget* port_;  // the view's viewport, which takes the pointer
  ui::Hwnd dialog_;
  int id_;
  bool active_ = false;
};

// A list widget (QListWidget, QTreeWidget) whose moved selection starts the
// program's own drag, not a Qt drag session.
template <class List>
class DragStartingList : public List {
 public:
  DragStartingList(QWidget* parent, ui::Hwnd dialog, int id) : List(parent), drag_(new ListDrag(this, dialog, id)) {}

 protected:
  void startDrag(Qt::DropActions) override { drag_->Start(); }

 private:
  ListDrag* drag_;
};

}  // namespace qt
