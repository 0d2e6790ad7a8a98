// The kept log lines of the test driver, behind one lock (any thread logs).
#include "support/kept_log.h"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/text/encoding.h"

namespace ftptest {
namespace {

std::mutex lock;
std::vector<std::wstring> lines;

}  // namespace

void KeptLog::LogLine(std::wstring_view text) {
  std::lock_guard<std::mutex> hold(lock);
  lines.emplace_back(text);
  if (lines.size() > keep_) lines.erase(lines.begin());
}

std::string KeptLog::Tail() {
  std::lock_guard<std::mutex> hold(lock);
  std::string out;
  for (const auto& l : lines) out += "  " + text::ToUtf8(l) + "\n";
  return out;
}

bool KeptLog::Has(std::wstring_view prefix) {
  std::lock_guard<std::mutex> hold(lock);
  for (const auto& l : lines)
    if (l.compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

void KeptLog::Clear() {
  std::lock_guard<std::mutex> hold(lock);
  lines.clear();
}

}  // namespace ftptest
