// Cancel and the close box, shared by the dialog procedures.
#include "services/dialog_ends.h"

bool EndOnCancelOrClose(ui::Hwnd dlg, unsigned msg, ui::WParam wparam) {
  const bool cancel = msg == ui::WM_COMMAND && ui::LoWord(wparam) == ui::IDCANCEL;
  if (!cancel && msg != ui::WM_CLOSE) return false;
  ui::EndDialog(dlg, 0);
  return true;
}
