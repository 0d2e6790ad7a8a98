// One listing line into the remote pane of the main dialog.
#include "listing/host_types.h"
#include "listing/parsers.h"
#include "local/file_lists.h"
#include "log/log.h"
#include "resources/ids.h"
#include "state/app.h"
#include "state/session_profile.h"

// Parses one raw listing line and adds its entries to the remote pane. A switch to UNIX is stored
// in the session profile, so DoDirList, which passes that type with each line, reads the following
// lines by the UNIX rules.
void ParseListingLine(std::wstring_view line, std::int32_t type) {
  ParsedLine parsed = ParseLine(line, type);
  if (parsed.switch_to_unix) {
    LogText(L"NOTE: NT Server is in Unix Mode ... Resetting host type.");
    session_profile.Type = TYPE_UNIX;
  }
  ShowParsedLine(parsed);
}

// Also takes MLSD lines directly from DoDirList; a count of 0 adds nothing.
void ShowParsedLine(const ParsedLine& parsed) {
  for (int i = 0; i < parsed.count; ++i) {
    const ListingEntry& entry = parsed.entries[static_cast<std::size_t>(i)];
    if (entry.kind == ListingEntry::Kind::Directory) {
      AddDirectoryName(main_dialog, IDC_REMOTE_DIRS, entry.name, remote_dirs_widest);
    } else {
      AddFileRow(main_dialog, IDC_REMOTE_FILES, entry.name, entry.date, entry.size);
    }
  }
}
