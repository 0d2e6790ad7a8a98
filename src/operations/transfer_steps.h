// The one-file steps shared by the selected-files and listed-files loops.
#pragma once

#include <string>

// Outcome of one file. Stop: nothing more can be received (the device is
// full), so a tree walk ends there too.
enum class FileStep { Sent, Skipped, Failed, Stop };

// Sends the local file name from directory (ends with "\") at position p of n.
FileStep SendOneFile(const std::wstring& directory, const std::wstring& name, unsigned p,
                     unsigned n);
// Receives the remote file name into directory at position p of n. A file that
// already exists is only replaced once the new one has arrived whole; a failed
// file is left out of the transfer totals.
FileStep ReceiveOneFile(const std::wstring& directory, const std::wstring& name, unsigned p,
                        unsigned n);
