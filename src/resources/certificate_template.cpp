// DLG_CERTIFICATE: the question about a server certificate that did not verify.
#include "resources/dialog_styles.h"
#include "resources/dialogs.h"

namespace resources {
namespace {

using namespace ui;
using namespace styles;

// The description fills the top; the three answers sit in one row below it.
constexpr ControlTemplate kCertificateControls[] = {
    {ControlKind::Static, 3110, L"", 5, 5, 230, 120, kVisible},
    {ControlKind::PushButton, 3101, L"Trust always", 5, 130, 70, 14, kButton},
    {ControlKind::PushButton, 3102, L"Trust once", 85, 130, 70, 14, kButton},
    {ControlKind::DefPushButton, 2, L"Cancel", 165, 130, 70, 14, kButton},
};

}  // namespace

const DialogTemplate kDlgCertificate = {"DLG_CERTIFICATE", L"Server Certificate", 0, 0, 240, 149,
                                        kModalDialog, kFont, kFontSize, kCertificateControls};

}  // namespace resources
