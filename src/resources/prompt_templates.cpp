// DLG_INPUT and DLG_INPUT_PASSWORD: the one-line prompts. No Cancel button: the
// close box and Escape cancel.
#include "resources/dialog_styles.h"
#include "resources/dialogs.h"

namespace resources {
namespace {

using namespace ui;
using namespace styles;

constexpr ControlTemplate kInputControls[] = {
    {ControlKind::Static, 3010, L"Standard prompt", 3, 9, 143, 8, kVisible},
    {ControlKind::Edit, 3020, L"", 3, 20, 161, 12, kField},
    {ControlKind::DefPushButton, 1, L"Ok", 124, 39, 40, 14, kButton},
};

// Hidden characters; no horizontal scrolling, so the text cannot grow past the
// field's width.
constexpr ControlTemplate kPasswordControls[] = {
    {ControlKind::Static, 3010, L"Standard prompt", 3, 9, 143, 8, kVisible},
    {ControlKind::Edit, 3020, L"", 3, 20, 161, 12, kVisible | kTabStop | kBorder | kPassword},
    {ControlKind::DefPushButton, 1, L"Ok", 124, 39, 40, 14, kButton},
};

}  // namespace

const DialogTemplate kDlgInput = {"DLG_INPUT", L"Corvane", 6, 18, 168, 57, kModalDialog,
                                  kFont, kFontSize, kInputControls};
const DialogTemplate kDlgInputPassword = {"DLG_INPUT_PASSWORD", L"Corvane", 6, 18, 168, 57,
                                          kModalDialog, kFont, kFontSize, kPasswordControls};

}  // namespace resources
