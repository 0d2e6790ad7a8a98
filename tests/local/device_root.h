// A temporary device root for one test, and the log lines written meanwhile.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "log/log.h"
#include "log/status_history.h"
#include "platform/files/device_fs.h"
#include "platform/text/encoding.h"

class TempDeviceRoot {
 public:
  TempDeviceRoot() {
    root_ = std::filesystem::temp_directory_path() /
            ("corvane-local-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    files::SetRoot(root_);
  }
  ~TempDeviceRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  const std::filesystem::path& path() const { return root_; }
  // A file under the root; device path with backslashes, relative to the root.
  void MakeFile(const std::string& device_path, const std::string& bytes = "x") const {
    std::filesystem::path p = Host(device_path);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  void MakeDir(const std::string& device_path) const { std::filesystem::create_directories(Host(device_path)); }

 private:
  std::filesystem::path Host(std::string device_path) const {
    for (char& c : device_path) if (c == '\\') c = '/';
    while (!device_path.empty() && device_path.front() == '/') device_path.erase(0, 1);
    return root_ / device_path;
  }
  std::filesystem::path root_;
  static inline int counter_ = 0;
};

// The lines of the status history, oldest first (each cut to 80 characters).
inline std::vector<std::wstring> LoggedLines() {
  StatusHistory h = StatusHistorySnapshot();
  std::vector<std::wstring> lines;
  for (int i = 0; i < h.count; ++i) lines.emplace_back(h.slots[i]);
  return lines;
}
