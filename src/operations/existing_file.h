// A file that is already where a receive or a send would put it. With Ask When
// a File Exists on (and Receive Unique or Store Unique off) the user chooses:
// Overwrite, Resume (go on from the bytes already there), Skip or Rename, for
// this file or for all the rest of the operation. With the option off, or with
// nobody to ask, the file is replaced as before.
#pragma once

#include <cstdint>
#include <string>

// Forgets the "for all" answer of the previous operation. several: more than
// one file of this operation may meet an existing one (a selection of several,
// a tree), so "for all" is offered.
void BeginExistingFileAnswers(bool several);

enum class ExistingAction { Replace, Resume, Skip };

struct ExistingPlan {
  ExistingAction action = ExistingAction::Replace;
  std::wstring name;               // the target's name, another one after Rename
  std::int64_t resume_from = 0;    // Resume: the bytes already there
  std::int64_t whole_size = -1;    // Resume: the size of the whole file
};

// A receive of remote_name into directory + local_name, where a regular local
// file of that name exists. After Rename, name holds a new local name that is
// free (or, answered again, the plan for the file it names).
ExistingPlan PlanReceiveOverExisting(const std::wstring& directory, const std::wstring& remote_name,
                                     const std::wstring& local_name);
// A send of directory + local_name as remote_name. Asks only when the server's
// SIZE or, without SIZE, the remote file list shows that name.
ExistingPlan PlanSendOverExisting(const std::wstring& directory, const std::wstring& local_name,
                                  const std::wstring& remote_name);

// The byte count of a local file, -1 when it cannot be read.
std::int64_t LocalFileSize(const std::wstring& path);
