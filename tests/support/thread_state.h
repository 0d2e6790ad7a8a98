// Whether a thread of this process is blocked in the kernel: a test that must
// act while another thread waits (in a poll, a read) checks this instead of
// sleeping and hoping.
#pragma once

#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace ftptest {

// The calling thread's id, for ThreadSleeping.
inline long ThisThreadId() { return static_cast<long>(syscall(SYS_gettid)); }

// True while the thread tid sleeps in the kernel (state S in its stat line).
inline bool ThreadSleeping(long tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string line;
  std::getline(stat, line);
  auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
}

}  // namespace ftptest
