// The temporary name beside a file a receive would replace, and the partial file
// of the receive in progress, discarded when the receive is cut short.
#include "operations/partial_file.h"

#include "log/log.h"
#include "platform/files/device_fs.h"
#include "platform/text/format.h"

namespace {

constexpr unsigned kPartialTries = 100;

std::wstring partial_path;
std::wstring partial_target;

}  // namespace

std::optional<std::wstring> ReservePartialName(const std::wstring& directory,
                                               const std::wstring& short_name) {
  // A short name typed at the prompt's side may not be a valid local name;
  // then a fixed one is used.
  std::wstring base = short_name.empty() ? std::wstring(L"corvane") : short_name;
  for (unsigned c = 0; c < kPartialTries; ++c) {
    const std::wstring name =
        c == 0 ? text::Format(L"~%s.part", base) : text::Format(L"~%s.%03u.part", base, c);
    // CreateNew tests and reserves in one step, since a taken name fails instead of being opened.
    // For "a" the tries run ~a.part, ~a.001.part, up to ~a.099.part.
    files::Handle h = files::Open(directory + name, files::Access::Write, files::Disposition::CreateNew);
    if (h != files::kInvalidHandle) {
      files::Close(h);
      return name;
    }
    if (files::LastError() == files::ERROR_INVALID_NAME && base != L"corvane") {
      base = L"corvane";
      // The loop's increment wraps this to 0, so the fixed name is also tried without a counter
      // first. The test on base lets this restart happen only once.
      c = static_cast<unsigned>(-1);
      continue;
    }
    if (files::LastError() != files::ERROR_FILE_EXISTS) return std::nullopt;
  }
  return std::nullopt;
}

void SetPartialInProgress(std::wstring path, std::wstring target_name) {
  partial_path = std::move(path);
  partial_target = std::move(target_name);
}

void ClearPartialInProgress() {
  partial_path.clear();
  partial_target.clear();
}

void DiscardCutPartialFile() {
  if (partial_path.empty()) return;
  files::DeleteFile(partial_path);
  LogPrint(L"Kept the existing file %s; the incomplete copy was removed", partial_target);
  ClearPartialInProgress();
}
