// KeyForwarder's event filter: Enter and Escape in any control, and Backspace,
// Delete, F2 and F5 in a list, posted to the kernel as key-downs.
#include "platform/qt/key_forwarder.h"

#include <QKeyEvent>
#include <QWidget>

#include "platform/qt/input_post.h"
#include "platform/qt/widget_map.h"
#include "platform/ui/controls.h"
#include "platform/ui/input.h"
#include "platform/ui/messages.h"

namespace qt {

bool KeyForwarder::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  unsigned vk = 0;
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) vk = ui::VK_RETURN;
  if (key->key() == Qt::Key_Escape) vk = ui::VK_ESCAPE;
  // Keys that a list gives to its dialog (an edit keeps them).
  unsigned list_vk = 0;
  switch (key->key()) {
    case Qt::Key_Backspace: list_vk = ui::VK_BACK; break;
    case Qt::Key_Delete: list_vk = ui::VK_DELETE; break;
    case Qt::Key_F2: list_vk = ui::VK_F2; break;
    case Qt::Key_F5: list_vk = ui::VK_F5; break;
    default: break;
  }
  // Combinations with Ctrl or Alt stay with the widget; Shift makes no difference.
  if ((vk == 0 && list_vk == 0) || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  ui::Hwnd dialog = ui::kNoWindow;
  int id = 0;
  if (!map_.ControlOf(static_cast<QWidget*>(watched), dialog, id)) return false;
  if (vk == 0) {
    ui::WindowSnapshot s;
    const ui::Hwnd control = ui::GetDlgItem(dialog, id);
    // The kind of control is asked of the kernel, not of the Qt widget. When the snapshot fails,
    // the key stays with the widget too.
    if (!ui::GetWindowSnapshot(control, s) ||
        (s.control != ui::ControlKind::ListView && s.control != ui::ControlKind::ListBox)) {
      return false;
    }
    vk = list_vk;
  }
  // Dialog, id and key are captured by value because the input runs as a task, after this call's
  // locals may be gone.
  PostInput(ui::kNoWindow, [dialog, id, vk] { return ui::input::Key(dialog, id, vk); });
  return true;
}

}  // namespace qt
