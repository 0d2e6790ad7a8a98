// DLG_INPUT and DLG_INPUT_PASSWORD: the one-line prompts. No Cancel button: the
// close box and Escape cancel.
#include "platform/ui/messages.h"
#include "resources/dialog_styles.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace resources {
namespace {

using namespace ui;
using namespace styles;

constexpr ControlTemplate kInputControls[] = {
    {ControlKind::Static, IDC_PROMPT_TEXT, L"Standard prompt", 3, 9, 143, 8, kVisible},
    {ControlKind::Edit, IDC_PROMPT_ANSWER, L"", 3, 20, 161, 12, kField},
    {ControlKind::DefPushButton, IDOK, L"Ok", 124, 39, 40, 14, kButton},
};

// Hidden characters; no horizontal scrolling, so the text cannot grow past the
// field's width.
constexpr ControlTemplate kPasswordControls[] = {
    {ControlKind::Static, IDC_PROMPT_TEXT, L"Standard prompt", 3, 9, 143, 8, kVisible},
    {ControlKind::Edit, IDC_PROMPT_ANSWER, L"", 3, 20, 161, 12, kVisible | kTabStop | kBorder | kPassword},
    {ControlKind::DefPushButton, IDOK, L"Ok", 124, 39, 40, 14, kButton},
};

}  // namespace

const DialogTemplate kDlgInput = {"DLG_INPUT", L"Corvane", 6, 18, 168, 57, kModalDialog,
                                  kFont, kFontSize, kInputControls};
const DialogTemplate kDlgInputPassword = {"DLG_INPUT_PASSWORD", L"Corvane", 6, 18, 168, 57,
                                          kModalDialog, kFont, kFontSize, kPasswordControls};

}  // namespace resources
