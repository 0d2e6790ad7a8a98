// The one-file steps shared by the selected-files and listed-files loops.
#pragma once

#include <string>

// Outcome of one file.
enum class FileStep { Sent, Skipped, Failed };

// Sends the local file name from directory (ends with "\") at position p of n.
FileStep SendOneFile(const std::wstring& directory, const std::wstring& name, unsigned p,
                     unsigned n);
// Receives the remote file name into directory at position p of n. A name that
// would leave the directory is logged and skipped.
FileStep ReceiveOneFile(const std::wstring& directory, const std::wstring& name, unsigned p,
                        unsigned n);
