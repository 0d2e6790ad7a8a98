// The one-file steps shared by the selected-files and listed-files loops.
#pragma once

#include <string>

// Outcome of one file. Stop: nothing more can be received (the device is
// full), so a tree walk ends there too.
enum class FileStep { Sent, Skipped, Failed, Stop };

// Sends the local file name from directory (ends with "\") at position p of n.
FileStep SendOneFile(const std::wstring& directory, const std::wstring& name, unsigned p,
                     unsigned n);
// How a receive into a name that may already be taken went.
struct KeepingReceive {
  int result = 0;               // DoGet's reply class; 2 only when the file is whole and in place
  bool beside = false;          // an existing file was there: the data went to a name beside it
  bool no_room = false;         // no name beside it could be made (the files error is in LastError)
  bool replace_failed = false;  // the whole copy could not take the existing file's place
};
// Sends command (a RETR) and stores the data as directory + local_name. A file
// already there is replaced only once the new data has arrived whole; on
// failure it stays and the temporary copy is removed, with a log line.
KeepingReceive ReceiveKeepingExisting(const std::wstring& directory, const std::wstring& command,
                                      const std::wstring& local_name, const std::wstring& short_name);
// Receives the remote file name into directory at position p of n. A file that
// already exists is only replaced once the new one has arrived whole; a failed
// file is left out of the transfer totals.
FileStep ReceiveOneFile(const std::wstring& directory, const std::wstring& name, unsigned p,
                        unsigned n);
