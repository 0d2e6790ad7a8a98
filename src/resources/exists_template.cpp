// DLG_EXISTS: the question about a file that is already where a transfer
// would put it.
#include "platform/ui/messages.h"
#include "resources/dialog_styles.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace resources {
namespace {

using namespace ui;
using namespace styles;

// The question on top, "for all" below it, the four answers in one row. Skip
// (the Cancel id) is the default: Enter or Escape changes no file.
constexpr ControlTemplate kExistsControls[] = {
    {ControlKind::Static, IDC_EXISTS_TEXT, L"", 5, 5, 190, 38, kVisible},
    {ControlKind::CheckBox, IDC_EXISTS_FOR_ALL, L"Do this for all the remaining files", 5, 46, 190, 10, kCheck},
    {ControlKind::PushButton, IDC_EXISTS_OVERWRITE, L"Overwrite", 5, 60, 44, 14, kButton},
    {ControlKind::PushButton, IDC_EXISTS_RESUME, L"Resume", 53, 60, 44, 14, kButton},
    {ControlKind::PushButton, IDC_EXISTS_RENAME, L"Rename", 101, 60, 44, 14, kButton},
    {ControlKind::DefPushButton, IDCANCEL, L"Skip", 149, 60, 46, 14, kButton},
};

}  // namespace

const DialogTemplate kDlgExists = {"DLG_EXISTS", L"File Exists", 0, 0, 200, 79, kModalDialog, kFont,
                                   kFontSize, kExistsControls};

}  // namespace resources
