// The log file: opened for appending, each line written whole with its UTC time
// stamp, closed at the end.
#include "platform/ui/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/text/encoding.h"

namespace ui {
namespace {

// Guards the descriptor and the path. It is held for a whole line, so lines from different threads
// don't mix and the descriptor can't be closed halfway through one.
std::mutex log_file_mutex;
int log_fd = -1;
std::string log_path;

std::string TimeStamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  // Taken from the same clock reading as the seconds, so both parts describe one instant.
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char out[96];
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
  return out;
}

}  // namespace

bool OpenLogFile(const std::filesystem::path& file, std::string& error) {
  // Non-blocking, so that a FIFO named by mistake does not hang the start.
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) {
    // Saved at once, because the stat call below may overwrite errno.
    const int why = errno;
    // A FIFO without a reader or a directory: say what it is, not the errno.
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      error = "cannot use the log file " + file.string() + ": not a regular file";
    } else {
      error = "cannot open the log file " + file.string() + ": " + std::strerror(why);
    }
    return false;
  }
  struct stat st {};
  // Checks the descriptor itself; a FIFO that has a reader opens without error and is refused
  // here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "cannot use the log file " + file.string() + ": not a regular file";
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::lock_guard lock(log_file_mutex);
  if (log_fd >= 0) ::close(log_fd);
  log_fd = fd;
  log_path = file.string();
  return true;
}

void CloseLogFile() {
  std::lock_guard lock(log_file_mutex);
  if (log_fd >= 0) ::close(log_fd);
  log_fd = -1;
}

bool LogFileOpen() {
  std::lock_guard lock(log_file_mutex);
  return log_fd >= 0;
}

void WriteLogFileLine(std::wstring_view text) {
  {
    std::lock_guard lock(log_file_mutex);
    if (log_fd < 0) return;
  }
  std::string line = TimeStamp();
  line += ' ';
  std::string body = text::ToUtf8(text);
  for (char c : body) {
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else {
      line += c;
    }
  }
  line += '\n';
  std::lock_guard lock(log_file_mutex);
  // Another thread may have closed the file during the formatting.
  if (log_fd < 0) return;
  std::size_t done = 0;
  // A write may take only part of the line: after 60 of 100 bytes the next call offers the
  // remaining 40.
  while (done < line.size()) {
    const ssize_t n = ::write(log_fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A full disk or a removed device: the program goes on without the file.
      std::fprintf(stderr, "corvane: writing the log file %s failed: %s; the log file is closed\n", log_path.c_str(),
                   n < 0 ? std::strerror(errno) : "nothing written");
      ::close(log_fd);
      log_fd = -1;
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace ui
