// Drops between the panes: the local lists onto the remote ones are "-->",
// the remote lists onto the local ones "<--". The command acts on the
// selection of the lists dragged from, with the button's own questions.
#include "shell/pane_drop.h"

#include "ftp/connection.h"
#include "platform/ui/ui.h"
#include "services/busy.h"
#include "shell/main_dialog.h"

namespace {

struct PaneLists {
  int dirs;
  int files;
};
constexpr PaneLists kLocal{IDC_LOCAL_DIRS, IDC_LOCAL_FILES};
constexpr PaneLists kRemote{IDC_REMOTE_DIRS, IDC_REMOTE_FILES};

bool InPane(const PaneLists& pane, int id) { return id == pane.dirs || id == pane.files; }

// The transfer a drop means; 0 for a drop within a pane or onto anything else.
int DropCommand(int from_id, int to_id) {
  if (InPane(kLocal, from_id) && InPane(kRemote, to_id)) return IDC_SEND;
  if (InPane(kRemote, from_id) && InPane(kLocal, to_id)) return IDC_RECEIVE;
  return 0;
}

}  // namespace

bool PaneDropAllowed(ui::Hwnd dialog, int from_id, int to_id) {
  const int command = DropCommand(from_id, to_id);
  // Refused wherever the button would do nothing: not connected, or a remote
  // operation running (the button would only say that it is busy).
  return command != 0 && connected && !IsBusy() && ui::IsWindowEnabled(ui::GetDlgItem(dialog, command));
}

void PaneDrop(ui::Hwnd dialog, int from_id, int to_id) {
  const int command = DropCommand(from_id, to_id);
  if (command == 0) return;
  // The transfer takes the file rows before the directories: directories
  // dragged from their list are what is sent, not files selected beside them.
  if (from_id == kLocal.dirs || from_id == kRemote.dirs) {
    ui::ListViewSetSelected(dialog, from_id == kLocal.dirs ? kLocal.files : kRemote.files, -1, false);
  }
  ui::PostMessage(dialog, ui::WM_COMMAND, ui::MakeWParam(static_cast<unsigned>(command), ui::BN_CLICKED),
                  static_cast<ui::LParam>(ui::GetDlgItem(dialog, command)));
}
