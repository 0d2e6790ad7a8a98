// The current local directory read, entered and re-listed, each under
// local_side_lock.
#include "operations/local_side.h"

#include "local/local_dir.h"

threads::CriticalSection local_side_lock;

std::wstring LocalCwdCopy() {
  LocalSideGuard guard;
  return local_cwd;
}

int EnterLocalDirectory(std::wstring_view path) {
  LocalSideGuard guard;
  if (SetLocalDirectory(path) == 0) return 0;
  ListLocalDirectory(local_cwd);
  return 1;
}

void RelistLocalDirectory() {
  LocalSideGuard guard;
  ListLocalDirectory(local_cwd);
}
