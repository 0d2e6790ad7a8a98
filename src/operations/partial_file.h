// A received file that is to replace one already on the device first arrives
// under a temporary name beside it, so that a failed transfer never costs the
// old file.
#pragma once

#include <optional>
#include <string>

// Creates an empty file with a name of its own in directory ("~" and the short
// name, ".part", with a counter when that is taken) and returns the name;
// nothing when none could be made (the files error is left in LastError).
std::optional<std::wstring> ReservePartialName(const std::wstring& directory,
                                               const std::wstring& short_name);

// The temporary file of the receive in progress (its device path), so that a
// receive cut short by Abort, Disconnect or Close does not leave it behind.
// Set and cleared by the worker; read only after the worker has stopped.
void SetPartialInProgress(std::wstring path, std::wstring target_name);
void ClearPartialInProgress();
// After the worker was stopped and the transfer's files closed: deletes the
// temporary file of a cut receive, with the line "Kept the existing file %s;
// the incomplete copy was removed". Nothing when no receive was cut.
void DiscardCutPartialFile();
