// DLG_OPTIONS (large screen, with Cancel) and DLG_OPTIONS_SM (small screen, no
// Cancel): "Corvane Options".
#include "resources/dialog_styles.h"
#include "resources/dialogs.h"

namespace resources {
namespace {

using namespace ui;
using namespace styles;

// Each control with an id of its own, apart from Cancel, appears with the same id and kind in
// kOptionsSmControls, so one set of code can fill and read both dialogs; a new option belongs in
// both arrays. The transfer mode buttons clear each other within their group, which runs from
// kGroup on ASCII to kGroup on OK, so a control placed between them joins that group. Confirm
// Delete, 5040, is a ThreeState box and has to be read as three values, not as on or off.
constexpr ControlTemplate kOptionsControls[] = {
    {ControlKind::GroupBox, kStaticId, L"Program Options", 4, 3, 159, 56, kGroupFrame},
    {ControlKind::Static, kStaticId, L"Viewer:", 10, 15, 30, 8, kLabel},
    {ControlKind::Edit, 3020, L"", 42, 13, 115, 12, kField},
    {ControlKind::Static, kStaticId, L"EMail:", 10, 29, 30, 8, kLabel},
    {ControlKind::Edit, 5250, L"", 42, 27, 115, 12, kField},
    {ControlKind::CheckBox, 5120, L"Auto Connect", 10, 43, 80, 10, kCheck},

    {ControlKind::GroupBox, kStaticId, L"FTP Session Options", 4, 62, 159, 88, kGroupFrame},
    {ControlKind::CheckBox, 5110, L"Verbose", 8, 73, 86, 10, kCheck},
    {ControlKind::CheckBox, 5050, L"Prompt for File Name", 8, 85, 86, 10, kCheck},
    {ControlKind::CheckBox, 5100, L"Store Unique", 8, 97, 86, 10, kCheck},
    {ControlKind::CheckBox, 5090, L"Receive Unique", 8, 109, 86, 10, kCheck},
    {ControlKind::CheckBox, 5041, L"Double-Click Transfers", 8, 121, 86, 10, kCheck},
    {ControlKind::CheckBox, 5010, L"Bell", 96, 73, 64, 10, kCheck},
    {ControlKind::ThreeState, 5040, L"Confirm Delete", 96, 85, 64, 10, kCheck},
    {ControlKind::CheckBox, 5042, L"Sort by Name", 96, 97, 64, 10, kCheck},
    {ControlKind::CheckBox, 5043, L"Passive Mode", 96, 109, 64, 10, kCheck},
    {ControlKind::Static, kStaticId, L"Transmission Size", 8, 135, 64, 8, kLabel},
    {ControlKind::Edit, 5260, L"", 74, 133, 40, 12, kField},

    {ControlKind::GroupBox, kStaticId, L"Transfer Mode", 4, 152, 100, 26, kGroupFrame},
    {ControlKind::AutoRadioButton, 2410, L"ASCII", 8, 163, 30, 10, kButton | kGroup},
    {ControlKind::AutoRadioButton, 2411, L"Binary", 40, 163, 32, 10, kButton},
    {ControlKind::AutoRadioButton, 2412, L"L8", 74, 163, 24, 10, kButton},

    {ControlKind::DefPushButton, 1, L"OK", 110, 153, 53, 12, kButton | kGroup},
    {ControlKind::PushButton, 2, L"Cancel", 110, 167, 53, 12, kButton},
};

// The same options spread over three columns of check boxes, at x 10, 90 and 168, to save height.
// Tab order follows the array, so Bell comes before Double-Click Transfers here but after it in
// the large layout. Id 2 does not exist in this dialog, so code that touches the Cancel button
// must allow for its absence.
constexpr ControlTemplate kOptionsSmControls[] = {
    {ControlKind::GroupBox, kStaticId, L"Program Options", 4, 2, 242, 42, kGroupFrame},
    {ControlKind::Static, kStaticId, L"Viewer:", 10, 13, 28, 8, kLabel},
    {ControlKind::Edit, 3020, L"", 40, 11, 85, 12, kField},
    {ControlKind::Static, kStaticId, L"EMail:", 130, 13, 26, 8, kLabel},
    {ControlKind::Edit, 5250, L"", 158, 11, 84, 12, kField},
    {ControlKind::CheckBox, 5120, L"Auto Connect", 10, 28, 70, 10, kCheck},

    {ControlKind::GroupBox, kStaticId, L"FTP Session Options", 4, 46, 242, 60, kGroupFrame},
    {ControlKind::CheckBox, 5110, L"Verbose", 10, 56, 78, 10, kCheck},
    {ControlKind::CheckBox, 5050, L"Prompt for File Name", 10, 68, 78, 10, kCheck},
    {ControlKind::CheckBox, 5100, L"Store Unique", 10, 80, 78, 10, kCheck},
    {ControlKind::CheckBox, 5090, L"Receive Unique", 90, 56, 76, 10, kCheck},
    {ControlKind::CheckBox, 5010, L"Bell", 90, 68, 76, 10, kCheck},
    {ControlKind::CheckBox, 5041, L"Double-Click Transfers", 90, 80, 76, 10, kCheck},
    {ControlKind::ThreeState, 5040, L"Confirm Delete", 168, 56, 74, 10, kCheck},
    {ControlKind::CheckBox, 5042, L"Sort by Name", 168, 68, 74, 10, kCheck},
    {ControlKind::CheckBox, 5043, L"Passive Mode", 168, 80, 74, 10, kCheck},
    {ControlKind::Static, kStaticId, L"Trans. Size", 10, 94, 40, 8, kLabel},
    {ControlKind::Edit, 5260, L"", 52, 92, 40, 12, kField},

    {ControlKind::GroupBox, kStaticId, L"Transfer Mode", 4, 107, 150, 19, kGroupFrame},
    {ControlKind::AutoRadioButton, 2410, L"ASCII", 10, 115, 36, 10, kButton | kGroup},
    {ControlKind::AutoRadioButton, 2411, L"Binary", 50, 115, 40, 10, kButton},
    {ControlKind::AutoRadioButton, 2412, L"L8", 94, 115, 30, 10, kButton},

    {ControlKind::DefPushButton, 1, L"OK", 190, 110, 50, 14, kButton | kGroup},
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
