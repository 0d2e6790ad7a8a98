// Keeps the worker and the local operations from meeting half-way.
//
// While a worker sends or receives selected files the local buttons stay usable
// on the user-interface thread. Every change of local_cwd or of the local lists
// that the local operations make, and every read of local_cwd and the local file
// list that a transfer worker makes, happens inside local_side_lock. The lock is
// held only for those short steps, never across a prompt, a transfer or a wait,
// so neither thread waits long and no lock order arises.
#pragma once

#include <mutex>
#include <string>

#include "platform/threads/threads.h"

extern threads::CriticalSection local_side_lock;

class LocalSideGuard {
 public:
  LocalSideGuard() : lock_(local_side_lock.native()) {}

 private:
  std::lock_guard<std::mutex> lock_;
};

// local_cwd, copied inside the lock.
std::wstring LocalCwdCopy();
// SetLocalDirectory inside the lock, followed by ListLocalDirectory of local_cwd
// when it succeeded. Returns SetLocalDirectory's result.
int EnterLocalDirectory(std::wstring_view path);
// ListLocalDirectory of local_cwd inside the lock.
void RelistLocalDirectory();
