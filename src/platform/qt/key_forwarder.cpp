#include "platform/qt/key_forwarder.h"

#include <QKeyEvent>
#include <QWidget>

#include "platform/qt/input_post.h"
#include "platform/qt/widget_map.h"
#include "platform/ui/input.h"
#include "platform/ui/messages.h"

namespace qt {

bool KeyForwarder::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  unsigned vk = 0;
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) vk = ui::VK_RETURN;
  if (key->key() == Qt::Key_Escape) vk = ui::VK_ESCAPE;
  if (vk == 0 || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  ui::Hwnd dialog = ui::kNoWindow;
  int id = 0;
  if (!map_.ControlOf(static_cast<QWidget*>(watched), dialog, id)) return false;
  PostInput(ui::kNoWindow, [dialog, id, vk] { return ui::input::Key(dialog, id, vk); });
  return true;
}

}  // namespace qt
