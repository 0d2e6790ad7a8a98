// Child processes of the tests (the program under test, FTP servers) that can
// never outlive the test or hold its output open: each gets only the three
// standard descriptors given here (every other one is closed), runs in a
// process group of its own and is killed when the thread that started it ends.
//
//   pid_t pid = corvane_test::SpawnChild(argv, envp, in_fd, out_fd, err_fd);
//   ...
//   corvane_test::EndChildGroup(pid, SIGTERM, 5000);   // the group, then reaped
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace corvane_test {

// Starts argv[0] with envp (nullptr: this process's environment) and the given
// descriptors as its standard input, output and error (-1: /dev/null). The
// descriptors stay open here. Returns the pid (also its process group), or -1.
pid_t SpawnChild(const std::vector<std::string>& argv, char* const* envp, int in_fd, int out_fd, int err_fd);

// Sends sig to the child's process group, waits up to grace_ms for the child,
// then kills the group and reaps the child. Returns its wait status.
int EndChildGroup(pid_t pid, int sig, int grace_ms);

}  // namespace corvane_test
