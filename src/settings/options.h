// Loading, saving and editing the program options, and the screen layout chosen
// at start-up.
#pragma once

#include <cstdint>

#include "platform/ui/dialog_template.h"
#include "platform/ui/types.h"
#include "state/program_options.h"

void LoadOptions();
void SaveOptions();
void LoadInstallDir();
void ChooseScreenLayout(ui::Hwnd main_window);
// The choices ChooseScreenLayout made: the main dialog template (102 or 202) and
// the Options dialog (DLG_OPTIONS or DLG_OPTIONS_SM).
const ui::DialogTemplate& MainDialogTemplate();
const ui::DialogTemplate& OptionsDialogTemplate();
// Shows the Options dialog modally; its result is 1 after OK, 0 after Cancel.
void ShowOptionsDialog(ui::Hwnd owner);
// Packs the flags into a "UserFlags" number (only 1 sets a bit) and back.
std::uint32_t PackUserFlags(const ProgramOptions& options);
void UnpackUserFlags(std::uint32_t flags, ProgramOptions* options);
