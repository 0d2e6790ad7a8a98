// The main dialog's Options command.
#include "local/file_lists.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "settings/options.h"
#include "settings/options_command.h"
#include "state/app.h"
#include "state/program_options.h"

void RunOptionsCommand(ui::Hwnd main_dialog) {
  const bool sorted_before = program_options.sort_by_name != 0;
  ShowOptionsDialog(main_dialog);
  ui::SendMessage(main_dialog, ui::WM_COMMAND, CMD_SHOW_TXTYPE, 0);
  // Switching Sort by Name off leaves the lists as they are.
  if (!sorted_before && program_options.sort_by_name != 0) {
    SortFileList(main_dialog, IDC_LOCAL_FILES, COLUMN_NAME);
    SortFileList(main_dialog, IDC_REMOTE_FILES, COLUMN_NAME);
  }
}
