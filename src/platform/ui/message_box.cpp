// Message boxes: kernel-built modal windows with a text and OK or Yes/No
// buttons, shown from any thread.
#include <algorithm>
#include <vector>

#include "platform/ui/dialogs.h"
#include "platform/ui/kernel_state.h"
#include "platform/ui/messages.h"

namespace ui {

using namespace detail;

namespace {
constexpr int kTextId = 0xFFFF;
}

int MessageBox(Hwnd owner, std::wstring_view text, std::wstring_view caption, unsigned flags) {
  const bool yes_no = (flags & 0xF) == MB_YESNO;
  const int closed = yes_no ? IDNO : IDOK;
  // Owned copies, which the builder captures by value, so it doesn't depend on the caller's views.
  const std::wstring body(text), title(caption);
  LResult r = ModalFromAnyThread([=](const std::shared_ptr<ModalRun>& run) {
    // Only line feeds count as lines. Two of them give 3 lines, a text height of 24 and a box
    // height of 56, with the buttons at 36, 6 below the end of the text.
    const int lines = 1 + static_cast<int>(std::count(body.begin(), body.end(), L'\n'));
    const int text_cy = 8 * lines;
    const int cy = 6 + text_cy + 6 + 14 + 6;
    std::vector<ControlTemplate> controls;
    controls.push_back({ControlKind::Static, kTextId, body, 6, 6, 168, text_cy, kVisible});
    if (yes_no) {
      controls.push_back({ControlKind::DefPushButton, IDYES, L"Yes", 48, cy - 20, 40, 14, kVisible | kTabStop});
      controls.push_back({ControlKind::PushButton, IDNO, L"No", 92, cy - 20, 40, 14, kVisible | kTabStop});
    } else {
      controls.push_back({ControlKind::DefPushButton, IDOK, L"OK", 70, cy - 20, 40, 14, kVisible | kTabStop});
    }
    DialogTemplate tpl{"MessageBox", title, 0, 0, 180, cy, kCaption | kCenter | kModalFrame, L"", 8, controls};
    // Returning 1 marks a message as handled. Escape and closing the window end the box with No,
    // or with OK when that is the only button.
    DlgProc proc = [yes_no, closed](Hwnd h, unsigned msg, WParam wp, LParam) -> LResult {
      if (msg == WM_INITDIALOG) return 1;
      if (msg == WM_COMMAND) {
        const int id = static_cast<int>(LoWord(wp));
        if (id == IDOK || id == IDYES || id == IDNO) {
          EndDialog(h, id);
        } else if (id == IDCANCEL) {
          EndDialog(h, closed);  // Escape
        }
        return 1;
      }
      if (msg == WM_CLOSE) {
        EndDialog(h, yes_no ? IDNO : IDOK);
        return 1;
      }
      return 0;
    };
    Hwnd h = BuildDialog(tpl, owner, proc, WindowKind::MessageBox, run);
    if (h != kNoWindow) {
      // The flags are stored once the window exists, found again by its handle under the lock.
      std::lock_guard lock(K().mutex);
      if (Window* w = Find(h)) w->mb_flags = flags;
    }
    return h;
  });
  // The procedure above never ends the box with these values, so no button was chosen. A Yes/No
  // caller gets No; an OK caller gets IDCANCEL, which it can tell from a real OK.
  if (r == -2 || r == -1 || r == IDCANCEL) return yes_no ? IDNO : IDCANCEL;
  return static_cast<int>(r);
}

}  // namespace ui
