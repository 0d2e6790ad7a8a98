// DLG_HOST ("Connection Properties") and DLG_GATEWAY ("Firewall Properties").
#include "platform/ui/messages.h"
#include "resources/dialog_styles.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace resources {
namespace {

using namespace ui;
using namespace styles;

// Labels left, fields in one column, the four buttons in a column on the right,
// the three numbers in one row, the three check boxes below them and the
// security choice last.
constexpr ControlTemplate kHostControls[] = {
    {ControlKind::Static, kStaticId, L"Session:", 5, 6, 40, 8, kLabel},
    {ControlKind::ComboBox, IDC_HOST_SESSION, L"", 47, 4, 110, 12, kVisible | kTabStop | kDropDown | kSorted | kVScroll},
    {ControlKind::Static, kStaticId, L"Host:", 5, 20, 40, 8, kLabel},
    {ControlKind::Edit, IDC_HOST_HOST, L"", 47, 18, 110, 12, kField},
    {ControlKind::Static, kStaticId, L"Type:", 5, 34, 40, 8, kLabel},
    {ControlKind::ComboBox, IDC_HOST_TYPE, L"", 47, 32, 110, 12, kDropList},
    {ControlKind::Static, kStaticId, L"UserID:", 5, 48, 40, 8, kLabel},
    {ControlKind::Edit, IDC_HOST_UID, L"", 47, 46, 110, 12, kField},
    {ControlKind::Static, kStaticId, L"Passwd:", 5, 62, 40, 8, kLabel},
    {ControlKind::Edit, IDC_HOST_PWD, L"", 47, 60, 110, 12, kPasswordField},
    {ControlKind::Static, kStaticId, L"Initial Dir:", 5, 76, 40, 8, kLabel},
    {ControlKind::Edit, IDC_HOST_DIR, L"", 47, 74, 110, 12, kField},
    {ControlKind::Static, kStaticId, L"Timeout:", 5, 90, 40, 8, kLabel},
    {ControlKind::Edit, IDC_HOST_TIMEOUT, L"", 47, 88, 22, 12, kField},
    {ControlKind::Static, kStaticId, L"Retries:", 73, 90, 27, 8, kLabel},
    {ControlKind::Edit, IDC_HOST_RETRIES, L"", 101, 88, 18, 12, kField},
    {ControlKind::Static, kStaticId, L"FTP Port:", 123, 90, 32, 8, kLabel},
    {ControlKind::Edit, IDC_HOST_PORT, L"", 157, 88, 28, 12, kField},
    {ControlKind::CheckBox, IDC_HOST_ANONYMOUS, L"Anonymous Login", 5, 104, 70, 10, kCheck},
    {ControlKind::CheckBox, IDC_HOST_USE_GATEWAY, L"Use Firewall", 80, 104, 60, 10, kCheck},
    {ControlKind::CheckBox, IDC_HOST_SAVE_PW, L"Save Password", 145, 104, 70, 10, kCheck},
    {ControlKind::Static, kStaticId, L"Security:", 5, 120, 40, 8, kLabel},
    {ControlKind::ComboBox, IDC_HOST_SECURITY, L"", 47, 118, 110, 12, kDropList},
    {ControlKind::DefPushButton, IDOK, L"Connect", 165, 4, 55, 14, kButton},
    {ControlKind::PushButton, IDC_HOST_SAVE, L"Save", 165, 21, 55, 14, kButton},
    {ControlKind::PushButton, IDC_HOST_DELETE, L"Delete", 165, 38, 55, 14, kButton},
    {ControlKind::PushButton, IDCANCEL, L"Cancel", 165, 55, 55, 14, kButton},
};

constexpr ControlTemplate kGatewayControls[] = {
    {ControlKind::Static, kStaticId, L"Host:", 5, 7, 45, 8, kLabel},
    {ControlKind::Edit, IDC_HOST_HOST, L"", 52, 5, 93, 12, kField},
    {ControlKind::Static, kStaticId, L"UserID:", 5, 21, 45, 8, kLabel},
    {ControlKind::Edit, IDC_HOST_UID, L"", 52, 19, 93, 12, kField},
    {ControlKind::Static, kStaticId, L"Password:", 5, 35, 45, 8, kLabel},
    {ControlKind::Edit, IDC_HOST_PWD, L"", 52, 33, 93, 12, kPasswordField},
    {ControlKind::Static, kStaticId, L"Firewall Type", 5, 49, 45, 8, kLabel},
    {ControlKind::ComboBox, IDC_GATE_TYPE, L"", 52, 47, 93, 12, kDropList},
    {ControlKind::CheckBox, IDC_HOST_SAVE_PW, L"Save Password", 5, 66, 70, 10, kCheck},
    {ControlKind::DefPushButton, IDOK, L"Ok", 105, 63, 40, 14, kButton},
};

}  // namespace

// The extern declaration in dialogs.h gives this const external linkage, which lets FindDialog
// take its address; the first string is the key it compares exactly. The button column ends at 165
// + 55 = 220 of 226 units and the security row at 118 + 12 = 130 of 134, so another row needs a
// taller dialog.
const DialogTemplate kDlgHost = {"DLG_HOST", L"Connection Properties", 0, 0, 226, 134, kModalDialog,
                                 kFont, kFontSize, kHostControls};
// The fields end at 52 + 93 = 145 of 150 units and the Ok button at 63 + 14 = 77 of 82, a margin
// of 5 on both sides. There is no Cancel button; leaving without Ok goes through the close box
// that kModalDialog brings.
const DialogTemplate kDlgGateway = {"DLG_GATEWAY", L"Firewall Properties", 0, 0, 150, 82,
                                    kModalDialog, kFont, kFontSize, kGatewayControls};

}  // namespace resources
