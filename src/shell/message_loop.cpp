// The message loop's own key handling before dispatch: Enter in the pattern
// boxes, and Enter, Backspace, F5, Delete and F2 in a pane's lists.
#include "shell/message_loop.h"

#include "ftp/connection.h"
#include "local/file_lists.h"
#include "local/local_dir.h"
#include "operations/local_ops.h"
#include "operations/remote_ops.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "services/busy.h"
#include "shell/main_dialog.h"
#include "state/app.h"

bool StartPatternBoxWorker(ui::Hwnd pattern_box) {
  // A key still queued when the main dialog has gone starts nothing.
  if (main_dialog == ui::kNoWindow) return false;
  return StartWorker(RemoteRefresh, pattern_box, ui::VK_RETURN);
}

namespace {

// Enter in one of the two pattern boxes; the key still goes on to the box.
void HandleEnterKey(ui::Hwnd target) {
  if (main_dialog == ui::kNoWindow) return;
  if (target == ui::GetDlgItem(main_dialog, IDC_LOCAL_PATTERN)) {
    // The listing reads the pattern from the box; never refused while busy.
    ListLocalDirectory(local_cwd);
  } else if (target == ui::GetDlgItem(main_dialog, IDC_REMOTE_PATTERN)) {
    // Refused with the busy line while a remote operation runs.
    StartPatternBoxWorker(target);
  }
}

// A click on a main-dialog button, when the button is enabled.
void Click(int id) {
  const ui::Hwnd button = ui::GetDlgItem(main_dialog, id);
  if (button == ui::kNoWindow || !ui::IsWindowEnabled(button)) return;
  ui::PostMessage(main_dialog, ui::WM_COMMAND, ui::MakeWParam(static_cast<unsigned>(id), ui::BN_CLICKED),
                  static_cast<ui::LParam>(button));
}

// Keys in a pane's directory list or file list: Enter as a double click,
// Backspace up, F5 re-lists, Delete and F2 as the pane's Delete and Rname.
void HandlePaneKey(ui::Hwnd target, unsigned vk) {
  if (main_dialog == ui::kNoWindow || ui::GetParent(target) != main_dialog) return;
  const int id = ui::GetDlgCtrlId(target);
  const bool local = id == IDC_LOCAL_DIRS || id == IDC_LOCAL_FILES;
  if (!local && id != IDC_REMOTE_DIRS && id != IDC_REMOTE_FILES) return;
  const bool dirs = id == IDC_LOCAL_DIRS || id == IDC_REMOTE_DIRS;
  switch (vk) {
    case ui::VK_RETURN:
      if (dirs) {
        if (ui::ListBoxSelCount(main_dialog, id) == 0) return;
        ui::PostMessage(main_dialog, ui::WM_COMMAND, ui::MakeWParam(static_cast<unsigned>(id), ui::LBN_DBLCLK),
                        static_cast<ui::LParam>(target));
      } else if (ui::ListViewSelCount(main_dialog, id) > 0) {
        ui::Notify n;
        n.from = target;
        n.id = id;
        n.code = ui::NM_DBLCLK;
        n.item = ui::ListViewSelectionMark(main_dialog, id);
        FileListNotify(main_dialog, n);
      }
      return;
    case ui::VK_BACK:
      if (local) {
        LocalChDirUp();
      } else if (connected) {
        StartWorker(RemoteChDirUp, main_dialog, ui::MakeWParam(IDC_REMOTE_CHDIR, ui::BN_CLICKED));
      }
      return;
    case ui::VK_F5:
      if (local) {
        ListLocalDirectory(local_cwd);
      } else if (connected) {
        StartPatternBoxWorker(ui::GetDlgItem(main_dialog, IDC_REMOTE_PATTERN));
      }
      return;
    case ui::VK_DELETE:
      if (!dirs) Click(local ? IDC_LOCAL_DELETE : IDC_REMOTE_DELETE);
      return;
    case ui::VK_F2:
      if (!dirs) Click(local ? IDC_LOCAL_RENAME : IDC_REMOTE_RENAME);
      return;
    default:
      return;
  }
}

}  // namespace

int RunMessageLoop() {
  ui::Message msg;
  while (ui::GetMessage(msg)) {
    if (msg.msg == ui::WM_KEYDOWN && msg.wparam == ui::VK_RETURN) HandleEnterKey(msg.window);
    if (msg.msg == ui::WM_KEYDOWN) HandlePaneKey(msg.window, static_cast<unsigned>(msg.wparam));
    ui::DispatchMessage(msg);
  }
  return static_cast<int>(msg.wparam);
}
