// WakeReceiver: the registered event type, with at most one wake event waiting
// in Qt's queue however often the kernel wakes.
#include "platform/qt/wake_event.h"

#include <QCoreApplication>

namespace qt {

QEvent::Type WakeReceiver::Type() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void WakeReceiver::Wake() {
  woken_ = true;
  // At most one wake event waits in Qt's queue, however often the kernel wakes.
  if (!posted_.exchange(true)) QCoreApplication::postEvent(this, new QEvent(Type()));
}

bool WakeReceiver::event(QEvent* event) {
  if (event->type() == Type()) {
    posted_ = false;
    return true;
  }
  return QObject::event(event);
}

}  // namespace qt
