// The certificate question's dialog procedure (its own copy of the text) and
// its three answers.
#include "services/certificate_question.h"

#include <memory>
#include <string>

#include "platform/ui/ui.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "services/dialog_ends.h"
#include "state/app.h"
#include "state/program_options.h"

namespace {

constexpr ui::LResult kAlways = 2;
constexpr ui::LResult kOnce = 1;

// The procedure holds its own copy of the text, so a question whose caller has
// been stopped never reads a gone frame.
ui::DlgProc QuestionProcedure(std::shared_ptr<const std::wstring> description) {
  return [description](ui::Hwnd dlg, unsigned msg, ui::WParam wparam, ui::LParam) -> ui::LResult {
    if (EndOnCancelOrClose(dlg, msg, wparam)) return 1;
    switch (msg) {
      case ui::WM_INITDIALOG:
        ui::SetDlgItemText(dlg, IDC_CERT_TEXT, *description);
        return 1;
      case ui::WM_COMMAND:
        switch (static_cast<int>(ui::LoWord(wparam))) {
          case IDC_CERT_TRUST_ALWAYS:
            ui::EndDialog(dlg, kAlways);
            return 1;
          case IDC_CERT_TRUST_ONCE:
            ui::EndDialog(dlg, kOnce);
            return 1;
        }
        return 0;
      default:
        return 0;
    }
  };
}

}  // namespace

CertificateAnswer AskAboutCertificate(std::wstring_view description) {
  auto text = std::make_shared<const std::wstring>(description);
  const ui::Hwnd owner = large_screen ? main_dialog : main_window;
  switch (ui::DialogBox(resources::kDlgCertificate, owner, QuestionProcedure(text))) {
    case kAlways: return CertificateAnswer::TrustAlways;
    case kOnce: return CertificateAnswer::TrustOnce;
    default: return CertificateAnswer::Cancel;
  }
}
