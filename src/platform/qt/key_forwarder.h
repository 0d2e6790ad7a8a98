// Enter and Escape in a dialog's controls go to the kernel as key-downs
// (through its message loop), so the kernel decides what they do: the default
// button and Cancel in modal dialogs, the program's own Enter handling in the
// main dialog.
#pragma once

#include <QObject>

namespace qt {

class WidgetMap;

class KeyForwarder : public QObject {
 public:
  explicit KeyForwarder(const WidgetMap& map) : map_(map) {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const WidgetMap& map_;
};

}  // namespace qt
