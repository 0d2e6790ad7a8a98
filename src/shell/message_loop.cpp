#include "shell/message_loop.h"

#include "local/local_dir.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "shell/app.h"
#include "shell/busy.h"

namespace {

constexpr int kLocalPatternBox = 2191;
constexpr int kRemotePatternBox = 2192;

// Enter in one of the two pattern boxes; the key still goes on to the box.
void HandleEnterKey(ui::Hwnd target) {
  if (main_dialog == ui::kNoWindow) return;
  if (target == ui::GetDlgItem(main_dialog, kLocalPatternBox)) {
    // The listing reads the pattern from the box; never refused while busy.
    ListLocalDirectory(local_cwd);
  } else if (target == ui::GetDlgItem(main_dialog, kRemotePatternBox)) {
    // Refused with the busy line while a remote operation runs.
    StartPatternBoxWorker(target);
  }
}

}  // namespace

int RunMessageLoop() {
  ui::Message msg;
  while (ui::GetMessage(msg)) {
    if (msg.msg == ui::WM_KEYDOWN && msg.wparam == ui::VK_RETURN) HandleEnterKey(msg.window);
    ui::DispatchMessage(msg);
  }
  return static_cast<int>(msg.wparam);
}
