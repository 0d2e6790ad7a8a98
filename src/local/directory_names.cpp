// Names in the directory list boxes and the horizontal scroll extent that
// follows the widest of them.
#include "local/file_lists.h"
#include "log/log.h"
#include "platform/files/device_fs.h"
#include "platform/ui/window.h"

void FitHorizontalExtent(ui::Hwnd dlg, int id, std::wstring_view text, int& widest) {
  int width = ui::MeasureText(dlg, id, text);
  if (width < 0) {
    LogPrint(L"ERROR: get text extent failed ecode = %d", static_cast<int>(files::LastError()));
    return;
  }
  int client = ui::GetClientRect(ui::GetDlgItem(dlg, id)).Width();
  if (width > widest && width > client) {
    ui::ListBoxSetHorizontalExtent(dlg, id, width);
    widest = width;
  }
}

void AddDirectoryName(ui::Hwnd dlg, int id, std::wstring_view name, int& widest) {
  ui::ListBoxAdd(dlg, id, name);
  FitHorizontalExtent(dlg, id, name, widest);
}
