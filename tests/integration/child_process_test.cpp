// The test children: a stray descriptor of the test is not inherited, ending
// the child ends what it started, and a child whose starting thread has ended
// is killed, so a failed test can never leave a process holding ctest's output.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "support/child_process.h"

namespace {

using corvane_test::EndChildGroup;
using corvane_test::SpawnChild;

// True when the pipe's read end sees its end within timeout_ms (every writer gone).
bool ReadEnds(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  char c;
  return poll(&p, 1, timeout_ms) > 0 && read(fd, &c, 1) == 0;
}

TEST(ChildProcessTest, KeepsOnlyItsStandardDescriptorsAndItsGroupEndsWithIt) {
  int stray[2], out[2];
  ASSERT_EQ(pipe(stray), 0);  // not close-on-exec, like a descriptor the test runner passes
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  // The shell leaves a sleeping child behind with the same standard output.
  const pid_t pid = SpawnChild({"/bin/sh", "-c", "sleep 60 & wait"}, nullptr, -1, out[1], -1);
  ASSERT_GT(pid, 0);
  close(stray[1]);
  close(out[1]);
  EXPECT_TRUE(ReadEnds(stray[0], 10000)) << "the child holds a descriptor it was not given";
  EXPECT_FALSE(ReadEnds(out[0], 200)) << "the child's output closed early";
  const int status = EndChildGroup(pid, SIGTERM, 5000);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(ReadEnds(out[0], 10000)) << "the sleeping grandchild outlived the group's end";
  close(stray[0]);
  close(out[0]);
}

TEST(ChildProcessTest, DiesWithTheThreadThatStartedIt) {
  pid_t pid = -1;
  std::thread([&] { pid = SpawnChild({"/bin/sleep", "60"}, nullptr, -1, -1, -1); }).join();
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

}  // namespace
