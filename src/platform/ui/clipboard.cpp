// The clipboard's one text under a lock.
#include "platform/ui/clipboard.h"

#include <mutex>

namespace ui {
namespace {

std::mutex clipboard_mutex;
std::wstring clipboard_text;

}  // namespace

void SetClipboardText(std::wstring_view text) {
  std::lock_guard lock(clipboard_mutex);
  clipboard_text = text;
}

std::wstring GetClipboardText() {
  std::lock_guard lock(clipboard_mutex);
  return clipboard_text;
}

}  // namespace ui
