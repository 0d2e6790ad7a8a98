// The engine's few touches of the main window: the byte counters, the bell and
// the title. Each is harmless while the window does not exist, so the engine runs
// without the user interface (tests, the benchmark driver).
#pragma once

#include <cstdint>
#include <string_view>

// Shows a running byte count ("%lu"), or empties the field.
void ShowByteCount(int field, std::uint64_t bytes);
void ClearByteCount(int field);
// The running byte count of one transfer: the first count is shown at once,
// later ones when the display would take them (it takes a worker's changes at
// most every 20 ms), so a piece costs no formatting and no window call.
class ByteCountField {
 public:
  explicit ByteCountField(int field) : field_(field) {}
  void Show(std::uint64_t bytes);
  void Clear() { ClearByteCount(field_); }

 private:
  const int field_;
  bool shown_ = false;
  unsigned long last_ms_ = 0;
};
// The success and failure sounds, played only with the Bell option.
void PlaySuccessSound();
void PlayFailureSound();
// Silences both sounds while it lives (the listing transfers).
class SoundsMuted {
 public:
  SoundsMuted();
  ~SoundsMuted();
  SoundsMuted(const SoundsMuted&) = delete;
  SoundsMuted& operator=(const SoundsMuted&) = delete;

 private:
  bool was_muted_;
};
void SetMainWindowTitle(std::wstring_view title);
// Connect/Disconnect buttons; nothing before the main dialog exists.
void ShowConnectionButtons(bool is_connected);
