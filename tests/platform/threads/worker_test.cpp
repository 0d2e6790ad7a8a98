// The worker thread: one at a time, joined when done, stopped at every blocking
// point and at any moment without a hang; the waits' results; ending the
// program with an unjoined worker.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/threads/threads.h"
#include "support/thread_state.h"

namespace {

using ftptest::ThreadSleeping;

// Owns both ends. A test that closes one itself sets that entry to -1, so the destructor can't
// close a number that has been reused since.
struct Pipe {
  int fd[2] = {-1, -1};
  Pipe() { EXPECT_EQ(0, pipe2(fd, O_CLOEXEC)); }
  ~Pipe() {
    close(fd[0]);
    close(fd[1]);
  }
};

TEST(Worker, RunsBodyOnItsOwnThreadAndJoinsAFinishedOne) {
  // Both start at the opposite of what is expected, so a body that didn't run fails the checks.
  std::atomic<bool> inside_worker{false}, inside_stop{true};
  ASSERT_TRUE(threads::StartWorker([&] {
    inside_worker = threads::IsWorkerThread();
    inside_stop = threads::StopRequested();
  }));
  while (threads::WorkerRunning()) std::this_thread::yield();
  threads::StopWorker();  // finds it finished
  EXPECT_TRUE(inside_worker);
  EXPECT_FALSE(inside_stop);
  EXPECT_FALSE(threads::IsWorkerThread());
  EXPECT_FALSE(threads::WorkerRunning());

  // A finished worker that nobody stopped is joined by the next start.
  std::atomic<int> runs{0};
  ASSERT_TRUE(threads::StartWorker([&] { ++runs; }));
  while (threads::WorkerRunning()) std::this_thread::yield();
  // The wait above has seen the first body end, but its thread was not stopped, so this start has
  // to clear it away before it can succeed.
  ASSERT_TRUE(threads::StartWorker([&] { ++runs; }));
  threads::StopWorker();
  EXPECT_EQ(2, runs);
}

TEST(Worker, OnlyOneAtATime) {
  std::mutex m;
  std::condition_variable cv;
  bool go = false;
  ASSERT_TRUE(threads::StartWorker([&] {
    std::unique_lock<std::mutex> lock(m);
    threads::WaitFor(lock, cv, [&] { return go; });
  }));
  // Not a race: the body can't end before go is set.
  EXPECT_TRUE(threads::WorkerRunning());
  EXPECT_FALSE(threads::StartWorker([] {}));
  {
    // Setting go under the mutex means the worker either sees it in its predicate or is already
    // waiting when the notification comes.
    std::lock_guard<std::mutex> lock(m);
    go = true;
  }
  cv.notify_all();
  threads::StopWorker();
  EXPECT_FALSE(threads::WorkerRunning());
}

TEST(Worker, StopRequestOffTheWorkerChangesNothingThere) {
  EXPECT_NO_THROW(threads::CheckStop());
  threads::StopWorker();  // no worker: returns at once
  std::atomic<bool> reached_end{false};
  ASSERT_TRUE(threads::StartWorker([&] {
    // Waiting here for the worker's own end would deadlock.
    threads::StopWorker();  // on the worker itself: ignored
    reached_end = true;
  }));
  threads::StopWorker();
  EXPECT_TRUE(reached_end);
}

// Each blocking point, entered with nothing that would ever end it.
struct BlockingPoint {
  const char* name;
  std::function<void()> block;
};

TEST(Worker, StoppedInEveryBlockingPoint) {
  Pipe quiet;  // never written
  int pair[2];
  ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair));
  // Without this the fill loop would block on the full socket buffer instead of getting an error
  // and ending.
  fcntl(pair[0], F_SETFL, O_NONBLOCK);
  char fill[4096] = {};
  while (write(pair[0], fill, sizeof fill) > 0) {
  }  // pair[0] is now not writable
  std::mutex m;
  std::condition_variable cv;

  const BlockingPoint points[] = {
      {"readable", [&] { threads::WaitReadable(quiet.fd[0], -1); }},
      {"readable with time-out", [&] { threads::WaitReadable(quiet.fd[0], 600000); }},
      {"writable", [&] { threads::WaitWritable(pair[0], -1); }},
      {"sleep", [] { threads::Sleep(600000); }},
      {"condition", [&] {
         std::unique_lock<std::mutex> lock(m);
         threads::WaitFor(lock, cv, [] { return false; });
       }},
      {"condition with time-out", [&] {
         std::unique_lock<std::mutex> lock(m);
         threads::WaitFor(lock, cv, [] { return false; }, 600000);
       }},
  };
  for (const auto& point : points) {
    SCOPED_TRACE(point.name);
    // 0 is no thread's id, so it marks that the worker hasn't published its own yet.
    std::atomic<long> tid{0};
    std::atomic<bool> passed{false};
    ASSERT_TRUE(threads::StartWorker([&] {
      // The kernel's thread id, not std::thread::id, is what names the directory under
      // /proc/self/task.
      tid = syscall(SYS_gettid);
      point.block();
      passed = true;
    }));
    while (tid == 0 || !ThreadSleeping(tid)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The worker is asleep in the kernel by now, so this tests waking a blocked thread and not a
    // check made before blocking.
    threads::StopWorker();
    // A stop leaves the body from inside the wait, so the assignment after block() must not run.
    EXPECT_FALSE(passed) << "the worker went on past its blocking point";
    EXPECT_FALSE(threads::WorkerRunning());
  }
  // The mutex a stopped condition wait held is free again.
  EXPECT_TRUE(m.try_lock());
  m.unlock();
  close(pair[0]);
  close(pair[1]);
}

TEST(Worker, StopArrivingAtAnyMomentNeverHangs) {
  // Stops land before, during and after the wait is entered, and while the body
  // ends on its own; a lost wake-up would hang here.
  std::mutex m;
  std::condition_variable cv;
  for (int i = 0; i < 300; ++i) {
    const int kind = i % 3;
    ASSERT_TRUE(threads::StartWorker([&, kind] {
      if (kind == 0) {
        std::unique_lock<std::mutex> lock(m);
        threads::WaitFor(lock, cv, [] { return false; });
      } else if (kind == 1) {
        threads::Sleep(600000);
      }  // kind 2 ends normally
    }));
    // 7 and 3 share no factor, so the yield falls on each kind in turn: round 0 is kind 0, round 7
    // kind 1, round 14 kind 2.
    if (i % 7 == 0) std::this_thread::yield();
    threads::StopWorker();
    ASSERT_FALSE(threads::WorkerRunning());
  }
}

TEST(Waits, ReadyAndTimeOutResults) {
  Pipe p;
  EXPECT_EQ(threads::Wait::TimedOut, threads::WaitReadable(p.fd[0], 0));
  EXPECT_EQ(threads::Wait::Ready, threads::WaitWritable(p.fd[1], 0));
  ASSERT_EQ(1, write(p.fd[1], "x", 1));
  EXPECT_EQ(threads::Wait::Ready, threads::WaitReadable(p.fd[0], 1000));
  // poll() skips a negative descriptor and would merely time out, so the error has to be reported
  // separately.
  EXPECT_EQ(threads::Wait::Error, threads::WaitReadable(-1, 0));
  // A hang-up is ready: the next read reports the end.
  Pipe q;
  close(q.fd[1]);
  q.fd[1] = -1;
  EXPECT_EQ(threads::Wait::Ready, threads::WaitReadable(q.fd[0], 0));

  // The same inside a worker, which also polls its stop fd.
  char c;
  // Takes the "x" back out, or the worker's first wait would be ready at once instead of timing
  // out.
  ASSERT_EQ(1, read(p.fd[0], &c, 1));
  // -1 means not yet known. The test holds back the next byte until timed_out changes, so the byte
  // can't arrive during the 10 ms wait.
  std::atomic<int> timed_out{-1}, ready{-1};
  ASSERT_TRUE(threads::StartWorker([&] {
    timed_out = threads::WaitReadable(p.fd[0], 10) == threads::Wait::TimedOut;
    ready = threads::WaitReadable(p.fd[0], -1) == threads::Wait::Ready;
  }));
  while (timed_out == -1) std::this_thread::yield();
  ASSERT_EQ(1, write(p.fd[1], "y", 1));
  while (threads::WorkerRunning()) std::this_thread::yield();
  threads::StopWorker();
  EXPECT_EQ(1, timed_out);
  EXPECT_EQ(1, ready);
}

TEST(Waits, ConditionWaitReturnsPredicateOnAnyThread) {
  std::mutex m;
  std::condition_variable cv;
  bool flag = false;
  std::unique_lock<std::mutex> lock(m);
  EXPECT_FALSE(threads::WaitFor(lock, cv, [&] { return flag; }, 20));
  // The worker and the block below both lock m, so it can't stay held here.
  lock.unlock();

  std::atomic<bool> seen{false};
  ASSERT_TRUE(threads::StartWorker([&] {
    std::unique_lock<std::mutex> l(m);
    seen = threads::WaitFor(l, cv, [&] { return flag; });
  }));
  {
    std::lock_guard<std::mutex> g(m);
    flag = true;
  }
  cv.notify_all();
  while (threads::WorkerRunning()) std::this_thread::yield();
  // Called after the body has ended by itself; an earlier stop could break off the wait before the
  // predicate was seen true.
  threads::StopWorker();
  EXPECT_TRUE(seen);
}

TEST(Waits, SleepAndTickCount) {
  const unsigned long start = threads::TickCount();
  threads::Sleep(30);
  // Unsigned subtraction gives the right span even if the counter wraps between the two readings.
  EXPECT_GE(threads::TickCount() - start, 30ul);
}

}  // namespace

namespace {

// Destroying a std::thread that is still joinable calls std::terminate, which would replace the
// expected exit code. The second case also has to exit while its worker is in a ten-minute sleep.
// GoogleTest runs suites named *DeathTest first, before other tests have started threads.
TEST(WorkerDeathTest, ProgramEndsCleanlyWithAnUnjoinedWorker) {
  // A finished worker that was never stopped or joined, and one still running.
  EXPECT_EXIT(
      {
        threads::StartWorker([] {});
        while (threads::WorkerRunning()) std::this_thread::yield();
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(
      {
        threads::StartWorker([] { threads::Sleep(600000); });
        std::exit(4);
      },
      ::testing::ExitedWithCode(4), "");
}

}  // namespace
