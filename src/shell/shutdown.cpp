// Shutdown in its fixed order, and deleting the two temporary files (a missing
// one is no error).
#include "shell/shutdown.h"

#include "local/file_lists.h"
#include "log/debug_window.h"
#include "log/log.h"
#include "platform/files/device_fs.h"
#include "platform/net/sockets.h"
#include "platform/ui/window.h"
#include "script/ras.h"
#include "script/script.h"
#include "shell/main_dialog.h"
#include "shell/start_failures.h"
#include "state/app.h"

namespace {

constexpr const wchar_t* kListingFile = L"\\Temp\\CorvaneDIR.tmp.txt";
constexpr const wchar_t* kViewFile = L"\\Temp\\CorvaneDSP.tmp.txt";

// A missing file is not an error. The paths are set when the main dialog is set
// up; without a main dialog the same fixed paths apply.
void DeleteTemporaryFile(const std::wstring& path, const wchar_t* fallback) {
  files::DeleteFile(path.empty() ? std::wstring_view(fallback) : std::wstring_view(path));
}

}  // namespace

void Shutdown() {
  RemoveStartFailureReporter();
  // The list rows own their records; the views themselves may be gone already.
  ClearFileList(main_dialog, IDC_LOCAL_FILES);
  ClearFileList(main_dialog, IDC_REMOTE_FILES);
  CloseScript();
  RasHangUpEntry();
  net::Cleanup();
  ReleaseLog();
  // The class can go only once its window has.
  DestroyDebugWindow();
  // The class's background colour is the class's own: nothing to delete.
  ui::UnregisterClass(L"CORVANE");
  ui::UnregisterClass(L"WSDBUGWNDCLASS");
  DeleteTemporaryFile(listing_file_path, kListingFile);
  DeleteTemporaryFile(view_file_path, kViewFile);
}
