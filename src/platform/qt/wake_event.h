// Waking the Qt event loop from any thread: one custom event at a time is
// posted to a receiver on the user-interface thread.
#pragma once

#include <QEvent>
#include <QObject>
#include <atomic>

namespace qt {

class WakeReceiver : public QObject {
 public:
  // Any thread; never blocks.
  void Wake();
  // Cleared by the waiting loop when it takes the wake.
  bool TakeWoken() { return woken_.exchange(false); }

 protected:
  bool event(QEvent* event) override;

 private:
  static QEvent::Type Type();
  std::atomic<bool> woken_{false};
  std::atomic<bool> posted_{false};
};

}  // namespace qt
