// The remote listing: PWD, host-type detection once per connection, LIST into the
// listing file, and the file read back line by line through the parsers.
#include "listing/dir_list.h"

#include <ctime>
#include <string>

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/features.h"
#include "ftp/listed_facts.h"
#include "ftp/transfer.h"
#include "listing/host_types.h"
#include "listing/parsers.h"
#include "local/file_lists.h"
#include "log/log.h"
#include "platform/files/device_fs.h"
#include "platform/ui/controls.h"
#include "resources/ids.h"
#include "state/app.h"
#include "state/program_options.h"
#include "state/session_profile.h"

std::wstring remote_cwd;

namespace {

constexpr int kPatternLimit = 50;

// Closes the listing file also when a stop request unwinds the worker mid-read.
struct ListingFile {
  // Owned by this object and possibly invalid, which the destructor checks. A copy of the struct
  // would close the same handle twice.
  files::Handle handle;
  ~ListingFile() {
    if (handle != files::kInvalidHandle) files::Close(handle);
  }
};

// A file's exact facts, for a receive of it (its size and the server's time).
void NoteMlsdFacts(std::wstring_view line) {
  RemoteFacts facts;
  std::wstring name;
  if (!ParseFactsLine(line, &facts, &name) || name.empty()) return;
  if (facts.type == L"file" || facts.type.empty()) NoteListedFacts(name, facts);
}

}  // namespace

// For 257 "/pub" is current directory, the result is /pub. The limit is applied before the closing
// quote is looked for, so an overlong path is cut and a missing closing quote leaves the rest of
// the line.
std::wstring PathFromPwdReply(std::wstring_view reply) {
  std::size_t quote = reply.find(L'"');
  if (quote == std::wstring_view::npos) return L"undecipherable";
  std::wstring_view path = reply.substr(quote + 1, kRemoteCwdLimit);
  std::size_t closing = path.find(L'"');
  if (closing != std::wstring_view::npos) path = path.substr(0, closing);
  return std::wstring(path);
}

std::wstring ListCommand(std::wstring_view pattern) {
  if (pattern.empty()) return L"LIST";
  return L"LIST " + std::wstring(pattern);
}

int DoDirList() {
  std::wstring pattern = ui::GetDlgItemText(main_dialog, IDC_REMOTE_PATTERN, kPatternLimit);

  ui::ListBoxReset(main_dialog, IDC_REMOTE_DIRS);
  ClearFileList(main_dialog, IDC_REMOTE_FILES);
  remote_dirs_widest = 0;
  ui::ListBoxSetHorizontalExtent(main_dialog, IDC_REMOTE_DIRS, 0);

  if (!connected) {
    ui::SetDlgItemText(main_dialog, IDC_REMOTE_PATH, L"");
    remote_cwd.clear();
  } else {
    std::wstring path = L"undecipherable";
    if (DoPwd(ctrl_skt) == 2) path = PathFromPwdReply(reply_text);
    ui::SetDlgItemText(main_dialog, IDC_REMOTE_PATH, path);
    remote_cwd = path;

    if (!host_type_detected) DetectHostType(ctrl_skt);

    // A server that offers MLST lists exactly with MLSD; a pattern needs LIST.
    const bool mlsd = server_features.mlst && pattern.empty();
    ForgetListedFacts();
    int result = FetchListing(ctrl_skt, mlsd ? std::wstring(L"MLSD") : ListCommand(pattern));
    ui::ListBoxAdd(main_dialog, IDC_REMOTE_DIRS, L"..");
    if (result != 2) {
      LogPrint(L"DoDirList returned %u", static_cast<unsigned>(result));
    } else {
      ListingFile file{files::Open(kListingFilePath, files::Access::Read, files::Disposition::OpenExisting)};
      if (file.handle == files::kInvalidHandle) {
        LogText(L"couldn't open tmpfile for read.");
      } else {
        const std::time_t now = std::time(nullptr);
        ReadListingLines(file.handle, [mlsd, now](std::wstring_view line) {
          if (mlsd) {
            ShowParsedLine(ParseMlsdLine(line, now));
            NoteMlsdFacts(line);
          } else {
            ParseListingLine(line, session_profile.Type);
          }
        });
        LogFilesNotShown(IDC_REMOTE_FILES);
      }
    }
  }

  ui::EditSetModified(main_dialog, IDC_REMOTE_PATTERN, false);
  if (program_options.sort_by_name) SortFileList(main_dialog, IDC_REMOTE_FILES, COLUMN_NAME);
  return 0;
}
