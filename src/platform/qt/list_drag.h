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

}  // namespace qt
