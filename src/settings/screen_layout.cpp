// The one-time choice between the large- and the small-screen dialogs.
#include "platform/ui/window.h"
#include "resources/dialogs.h"
#include "settings/options.h"
#include "state/program_options.h"

namespace {

constexpr int kLargeScreenMinHeight = 300;

}  // namespace

// A client height of exactly 300 picks the large dialogs and 299 the small ones. Both template
// functions below read the flag stored here, so a dialog opened earlier does not follow it.
void ChooseScreenLayout(ui::Hwnd main_window) {
  large_screen = ui::GetClientRect(main_window).Height() >= kLargeScreenMinHeight;
}

const ui::DialogTemplate& MainDialogTemplate() {
  return large_screen ? resources::kDlgMain102 : resources::kDlgMain202;
}

const ui::DialogTemplate& OptionsDialogTemplate() {
  return large_screen ? resources::kDlgOptions : resources::kDlgOptionsSm;
}
