// DLG_CERTIFICATE: the question about a server certificate that did not verify.
#include "platform/ui/messages.h"
#include "resources/dialog_styles.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace resources {
namespace {

using namespace ui;
using namespace styles;

// The description fills the top; the three answers sit in one row below it.
constexpr ControlTemplate kCertificateControls[] = {
    {ControlKind::Static, IDC_CERT_TEXT, L"", 5, 5, 230, 120, kVisible},
    {ControlKind::PushButton, IDC_CERT_TRUST_ALWAYS, L"Trust always", 5, 130, 70, 14, kButton},
    {ControlKind::PushButton, IDC_CERT_TRUST_ONCE, L"Trust once", 85, 130, 70, 14, kButton},
    {ControlKind::DefPushButton, IDCANCEL, L"Cancel", 165, 130, 70, 14, kButton},
};

}  // namespace

const DialogTemplate kDlgCertificate = {"DLG_CERTIFICATE", L"Server Certificate", 0, 0, 240, 149,
                                        kModalDialog, kFont, kFontSize, kCertificateControls};

}  // namespace resources
