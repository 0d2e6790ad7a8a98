// The engine's touches of the main window: byte counters paced to the display,
// the sounds, the title and the Connect/Disconnect buttons.
#include "ftp/engine_ui.h"

#include "platform/text/format.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"
#include "services/busy.h"
#include "state/app.h"
#include "state/program_options.h"

void ShowByteCount(int field, std::uint64_t bytes) {
  if (main_dialog == ui::kNoWindow) return;
  ui::SetDlgItemText(main_dialog, field, text::Format(L"%lu", bytes));
}

namespace {
// How often the window kernel hands a worker's changes to the display.
constexpr unsigned long kDisplayBatchMs = 20;
}  // namespace

void ByteCountField::Show(std::uint64_t bytes) {
  const unsigned long now = threads::TickCount();
  // After a count drawn at tick 1000, one at 1015 is dropped and one at 1020 is drawn. shown_ lets
  // the first count through even when the tick itself is below 20.
  if (shown_ && now - last_ms_ < kDisplayBatchMs) return;
  shown_ = true;
  last_ms_ = now;
  ShowByteCount(field_, bytes);
}

void ClearByteCount(int field) {
  if (main_dialog == ui::kNoWindow) return;
  ui::SetDlgItemText(main_dialog, field, L"");
}

namespace {
bool sounds_muted = false;
}  // namespace

// Keeping the earlier value lets these objects nest: the inner one's end leaves the sounds muted
// for the outer.
SoundsMuted::SoundsMuted() : was_muted_(sounds_muted) { sounds_muted = true; }
SoundsMuted::~SoundsMuted() { sounds_muted = was_muted_; }

void PlaySuccessSound() {
  if (program_options.bell && !sounds_muted) ui::MessageBeep(ui::Beep::Information);
}

void PlayFailureSound() {
  if (program_options.bell && !sounds_muted) ui::MessageBeep(ui::Beep::Exclamation);
}

void SetMainWindowTitle(std::wstring_view title) {
  if (main_window == ui::kNoWindow) return;
  ui::SetWindowText(main_window, title);
}

void ShowConnectionButtons(bool is_connected) {
  if (main_dialog == ui::kNoWindow) return;
  ShowConnectedState(is_connected);
}
