// Steps shared by the send and receive tree walks.
#pragma once

#include <string>

// Result of one tree level. Stop: a failure ended the whole operation (no
// summary). Halt: nothing more can be done (the device is full), the walk ends
// where it is and the summary of what arrived is still written.
enum class TreeResult { GoOn, Stop, Halt };

// DoDirList during a walk: the listing's bytes and seconds stay in the transfer
// totals, its file count does not.
void TreeDirList();
// The summary of a finished tree: "%ld %s transmitted, ..." / "... received, ..."
// and the bytes line.
void WriteTreeSummary(bool sending);
// A failure stopped the whole tree: idle again, no summary.
void StopTreeOperation();
// Changes the remote directory; when the server refuses, the tree stops
// ("Aborting since remote cwd failed...").
TreeResult TreeRemoteCwd(const std::wstring& dir);
