// RASDIAL and RASHANGUP: dialling a phone-book entry, its progress lines, and
// the hang-up of the connection this program dialled.
#include "script/ras.h"

#include <array>
#include <utility>

#include "log/log.h"
#include "platform/ras/dialup.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "script/script.h"
#include "state/app.h"

// -1 stands for no state seen yet and matches no entry of kStateLines.
long last_ras_state = -1;

namespace {

constexpr unsigned long kStateConnected = 8192;
constexpr unsigned long kStateDisconnected = 8193;

ras::Handle dial_handle = 0;    // the connection dialled or open, 0 for none
unsigned long dial_number = 0;  // which dial the notifications belong to
bool dial_pending = false;      // dialled, no outcome yet
// True from the connected event until Release, and never together with dial_pending.
bool link_up = false;
unsigned long last_ras_error = 0;

const std::array<std::pair<long, const wchar_t*>, 25> kStateLines = {{
    {0, L"RAS - Open Port"},
    {1, L"RAS - Port Opened, Dialing..."},
    {2, L"RAS - Connect Device"},
    {3, L"RAS - Device Connected"},
    {4, L"RAS - All Devices Connected"},
    {5, L"RAS - Authenticate"},
    {6, L"RAS - Auth Notify"},
    {7, L"RAS - Auth Retry"},
    {8, L"RAS - Auth Callback"},
    {9, L"RAS - Auth Change Password"},
    {10, L"RAS - Auth Project"},
    {11, L"RAS - Auth Link Speed"},
    {12, L"RAS - Acknowledged"},
    {13, L"RAS - ReAutheticate"},
    {14, L"RAS - Authenticated"},
    {15, L"RAS - Prepare For Callback"},
    {16, L"RAS - Wait For Modem Reset"},
    {17, L"RAS - Wait For Callback"},
    {18, L"RAS - Projected"},
    {4096, L"RAS - Interactive"},
    {4097, L"RAS - Retry Authentication"},
    {4098, L"RAS - Callback Set By Caller"},
    {4099, L"RAS - Password Expired"},
    {8192, L"RAS - Connected"},
    {8193, L"RAS - Disconnected"},
}};

// Forgets the connection and, through the service, ends it.
void Release() {
  if (dial_pending && main_window != ui::kNoWindow) ui::KillTimer(main_window, kDialTimer);
  // The globals are cleared before HangUp, so late events find no handle and are dropped. A second
  // Release finds 0 and hangs up nothing.
  const ras::Handle handle = std::exchange(dial_handle, 0);
  ras_connection = 0;
  dial_pending = false;
  link_up = false;
  if (handle != 0) ras::HangUp(handle);
}

}  // namespace

std::wstring RasStateText(long state) {
  for (const auto& [value, line] : kStateLines) {
    if (value == state) return line;
  }
  // A number outside the table is still shown: 20 gives "RAS - Unknown 20".
  return text::Format(L"RAS - Unknown %ld", state);
}

std::wstring RasErrorText(unsigned long error) {
  switch (error) {
    case 633: return L"The entry name is incorrect";
    case 646: case 647: case 649: return L"The account is disabled or no permissions";
    case 648: return L"The password has expired";
    case 676: return L"The Line is busy";
    case 677: return L"A person answered instead of a modem";
    case 678: return L"There is no answer";
    case 679: return L"Cannot detect carrier";
    case 680: return L"There is no dial tone";
    case 691: return L"Access denied, username and/or password is invalid";
    // Empty means no text is known; OnRasDialEvent then logs the number instead.
    default: return std::wstring();
  }
}

// Returning 0 means only that the dial has started. The outcome comes later, through
// OnRasDialEvent or RasTimerFired, which tell the script; a non-zero result is reported to the
// caller alone.
unsigned long RasDialEntry(const std::wstring& entry, const std::wstring& user, const std::wstring& password) {
  // The live connection, or the dial in progress, is kept.
  if (link_up || dial_pending) return ras::kErrorAlreadyActive;
  if (entry.size() > ras::kEntryNameMax) {
    LogPrint(L"RAS - The entry name is longer than %u characters", static_cast<unsigned>(ras::kEntryNameMax));
    return ras::kErrorInvalidParameter;
  }
  // A failed dial's connection goes before the next one.
  Release();
  last_ras_state = -1;
  last_ras_error = 0;
  // A fresh number for each attempt lets OnRasDialEvent tell events of an earlier dial, still in
  // the queue, from those of this one.
  const unsigned long number = ++dial_number;
  const ui::Hwnd window = main_window;
  auto notify = [window, number](unsigned long state, unsigned long error) {
    // The dial number goes in the upper 32 bits and the error in the lower: dial 3 with error 678
    // becomes 0x3000002A6. Posting leaves the handling to the window's message loop.
    ui::PostMessage(window, WM_RASDIALEVENT, static_cast<ui::WParam>(state),
                    static_cast<ui::LParam>((static_cast<std::uint64_t>(number) << 32) | (error & 0xFFFFFFFFu)));
  };
  ras::Handle handle = 0;
  const unsigned long result = ras::Dial({entry, user, password}, notify, &handle);
  if (result != 0) return result;
  // Posted events wait in the queue until this function has returned, so they find the handle
  // already set.
  dial_handle = handle;
  dial_pending = true;
  ui::SetTimer(main_window, kDialTimer, static_cast<unsigned>(ras::DialTimeoutMs()));
  return 0;
}

void RasHangUpEntry() { Release(); }

void OnRasDialEvent(ui::WParam wparam, ui::LParam lparam) {
  const long state = static_cast<long>(wparam);
  const auto bits = static_cast<std::uint64_t>(lparam);
  const unsigned long error = static_cast<unsigned long>(bits & 0xFFFFFFFFu);
  // Dial numbers start at 1, so 0 belongs to no dial made here, and the check below lets it
  // through.
  const unsigned long number = static_cast<unsigned long>(bits >> 32);
  // Notifications of a connection already released say nothing.
  if (number != 0 && (number != dial_number || dial_handle == 0)) return;
  // A repeated event is dropped, so it is neither logged nor reported to the script twice.
  if (state == last_ras_state && error == last_ras_error) return;
  last_ras_state = state;
  last_ras_error = error;
  if (error != 0) {
    const std::wstring text = RasErrorText(error);
    if (text.empty()) {
      LogPrint(L"RAS - Error %ld", static_cast<long>(error));
    } else if (static_cast<unsigned long>(state) == kStateDisconnected) {
      LogPrint(L"RAS - Disconnected - %s", text);
    } else {
      LogPrint(L"RAS - %s", text);
    }
    // Release leaves this value alone; without the reset the same failure on a later event could
    // pass for a repeat.
    last_ras_state = -1;
    // A failed dial or a dropped line: nothing is up any more, no pacing.
    Release();
    ScriptDialEnded(false);
    return;
  }
  LogText(RasStateText(state));
  if (static_cast<unsigned long>(state) == kStateConnected && dial_pending) {
    // The dial is settled before ScriptDialEnded runs, so whatever the script does next sees an
    // open link and no timer.
    ui::KillTimer(main_window, kDialTimer);
    dial_pending = false;
    link_up = true;
    if (ras::IsDialUpLink(dial_handle)) ras_connection = dial_handle;
    ScriptDialEnded(true);
  } else if (static_cast<unsigned long>(state) == kStateDisconnected) {
    // Disconnected while dialling is a failed dial: the script goes on.
    const bool was_dialling = dial_pending;
    // Release clears dial_pending, hence the copy taken first. When an open link ends this way,
    // the script is not told.
    Release();
    if (was_dialling) ScriptDialEnded(false);
  }
}

// True means the timer was the dial's own, even if there was nothing left to do.
bool RasTimerFired(unsigned timer_id) {
  if (timer_id != kDialTimer) return false;
  ui::KillTimer(main_window, kDialTimer);
  // A timer message may already be queued when the dial is settled; it must not hang up the new
  // link.
  if (!dial_pending) return true;
  // Rounds up to whole seconds: 1500 ms is logged as 2 s.
  LogPrint(L"RAS - The dial timed out after %lu s and was hung up", (ras::DialTimeoutMs() + 999) / 1000);
  Release();
  last_ras_state = -1;
  ScriptDialEnded(false);
  return true;
}
