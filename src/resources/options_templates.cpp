// DLG_OPTIONS (large screen, with Cancel) and DLG_OPTIONS_SM (small screen, no
// Cancel): "Corvane Options".
#include "platform/ui/messages.h"
#include "resources/dialog_styles.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace resources {
namespace {

using namespace ui;
using namespace styles;

constexpr ControlTemplate kOptionsControls[] = {
    {ControlKind::GroupBox, kStaticId, L"Program Options", 4, 3, 159, 56, kGroupFrame},
    {ControlKind::Static, kStaticId, L"Viewer:", 10, 15, 30, 8, kLabel},
    {ControlKind::Edit, IDC_VIEWER, L"", 42, 13, 115, 12, kField},
    {ControlKind::Static, kStaticId, L"EMail:", 10, 29, 30, 8, kLabel},
    {ControlKind::Edit, IDC_MAIL_ADDR, L"", 42, 27, 115, 12, kField},
    {ControlKind::CheckBox, IDC_AUTO_CONNECT, L"Auto Connect", 10, 43, 60, 10, kCheck},
    {ControlKind::CheckBox, IDC_ASK_WHEN_EXISTS, L"Ask When a File Exists", 72, 43, 88, 10, kCheck},

    {ControlKind::GroupBox, kStaticId, L"FTP Session Options", 4, 62, 159, 88, kGroupFrame},
    {ControlKind::CheckBox, IDC_VERBOSE, L"Verbose", 8, 73, 86, 10, kCheck},
    {ControlKind::CheckBox, IDC_PROMPT_FOR_NAME, L"Prompt for File Name", 8, 85, 86, 10, kCheck},
    {ControlKind::CheckBox, IDC_STORE_UNIQUE, L"Store Unique", 8, 97, 86, 10, kCheck},
    {ControlKind::CheckBox, IDC_RECEIVE_UNIQUE, L"Receive Unique", 8, 109, 86, 10, kCheck},
    {ControlKind::CheckBox, IDC_DOUBLE_CLICK_TRANSFERS, L"Double-Click Transfers", 8, 121, 86, 10, kCheck},
    {ControlKind::CheckBox, IDC_BELL, L"Bell", 96, 73, 64, 10, kCheck},
    {ControlKind::ThreeState, IDC_CONFIRM_DELETE, L"Confirm Delete", 96, 85, 64, 10, kCheck},
    {ControlKind::CheckBox, IDC_SORT_BY_NAME, L"Sort by Name", 96, 97, 64, 10, kCheck},
    {ControlKind::CheckBox, IDC_PASSIVE_MODE, L"Passive Mode", 96, 109, 64, 10, kCheck},
    {ControlKind::Static, kStaticId, L"Transmission Size", 8, 135, 64, 8, kLabel},
    {ControlKind::Edit, IDC_TRANS_SIZE, L"", 74, 133, 40, 12, kField},

    {ControlKind::GroupBox, kStaticId, L"Transfer Mode", 4, 152, 100, 26, kGroupFrame},
    {ControlKind::AutoRadioButton, IDC_TYPE_ASCII, L"ASCII", 8, 163, 30, 10, kButton | kGroup},
    {ControlKind::AutoRadioButton, IDC_TYPE_BINARY, L"Binary", 40, 163, 32, 10, kButton},
    {ControlKind::AutoRadioButton, IDC_TYPE_L8, L"L8", 74, 163, 24, 10, kButton},

    {ControlKind::DefPushButton, IDOK, L"OK", 110, 153, 53, 12, kButton | kGroup},
    {ControlKind::PushButton, IDCANCEL, L"Cancel", 110, 167, 53, 12, kButton},
};

constexpr ControlTemplate kOptionsSmControls[] = {
    {ControlKind::GroupBox, kStaticId, L"Program Options", 4, 2, 242, 42, kGroupFrame},
    {ControlKind::Static, kStaticId, L"Viewer:", 10, 13, 28, 8, kLabel},
    {ControlKind::Edit, IDC_VIEWER, L"", 40, 11, 85, 12, kField},
    {ControlKind::Static, kStaticId, L"EMail:", 130, 13, 26, 8, kLabel},
    {ControlKind::Edit, IDC_MAIL_ADDR, L"", 158, 11, 84, 12, kField},
    {ControlKind::CheckBox, IDC_AUTO_CONNECT, L"Auto Connect", 10, 28, 70, 10, kCheck},
    {ControlKind::CheckBox, IDC_ASK_WHEN_EXISTS, L"Ask When a File Exists", 90, 28, 100, 10, kCheck},

    {ControlKind::GroupBox, kStaticId, L"FTP Session Options", 4, 46, 242, 60, kGroupFrame},
    {ControlKind::CheckBox, IDC_VERBOSE, L"Verbose", 10, 56, 78, 10, kCheck},
    {ControlKind::CheckBox, IDC_PROMPT_FOR_NAME, L"Prompt for File Name", 10, 68, 78, 10, kCheck},
    {ControlKind::CheckBox, IDC_STORE_UNIQUE, L"Store Unique", 10, 80, 78, 10, kCheck},
    {ControlKind::CheckBox, IDC_RECEIVE_UNIQUE, L"Receive Unique", 90, 56, 76, 10, kCheck},
    {ControlKind::CheckBox, IDC_BELL, L"Bell", 90, 68, 76, 10, kCheck},
    {ControlKind::CheckBox, IDC_DOUBLE_CLICK_TRANSFERS, L"Double-Click Transfers", 90, 80, 76, 10, kCheck},
    {ControlKind::ThreeState, IDC_CONFIRM_DELETE, L"Confirm Delete", 168, 56, 74, 10, kCheck},
    {ControlKind::CheckBox, IDC_SORT_BY_NAME, L"Sort by Name", 168, 68, 74, 10, kCheck},
    {ControlKind::CheckBox, IDC_PASSIVE_MODE, L"Passive Mode", 168, 80, 74, 10, kCheck},
    {ControlKind::Static, kStaticId, L"Trans. Size", 10, 94, 40, 8, kLabel},
    {ControlKind::Edit, IDC_TRANS_SIZE, L"", 52, 92, 40, 12, kField},

    {ControlKind::GroupBox, kStaticId, L"Transfer Mode", 4, 107, 150, 19, kGroupFrame},
    {ControlKind::AutoRadioButton, IDC_TYPE_ASCII, L"ASCII", 10, 115, 36, 10, kButton | kGroup},
    {ControlKind::AutoRadioButton, IDC_TYPE_BINARY, L"Binary", 50, 115, 40, 10, kButton},
    {ControlKind::AutoRadioButton, IDC_TYPE_L8, L"L8", 94, 115, 30, 10, kButton},

    {ControlKind::DefPushButton, IDOK, L"OK", 190, 110, 50, 14, kButton | kGroup},
};

}  // namespace

// The group boxes end at 4 + 159 = 163 of 167 units, and Cancel ends lowest, at 167 + 12 = 179 of
// 181.
const DialogTemplate kDlgOptions = {"DLG_OPTIONS", L"Corvane Options", 0, 0, 167, 181, kModalDialog,
                                    kFont, kFontSize, kOptionsControls};
// Trades height for width against the large layout: 54 units lower and 83 wider. The Transfer Mode
// box ends at 107 + 19 = 126 of 127 units, so nothing more fits below it; the upper boxes end at 4
// + 242 = 246 of 250.
const DialogTemplate kDlgOptionsSm = {"DLG_OPTIONS_SM", L"Corvane Options", 0, 0, 250, 127,
                                      kModalDialog, kFont, kFontSize, kOptionsSmControls};

}  // namespace resources
