// DLG_EXISTS run modally from the worker or the user-interface thread, its
// answer packed into the dialog result.
#include "services/exists_question.h"

#include <memory>
#include <string>

#include "platform/ui/ui.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "state/app.h"
#include "state/program_options.h"

namespace {

// Dialog results: the answer's value plus one, and kForAllBit when "for all"
// was ticked (0 is Cancel, below 0 not shown).
constexpr ui::LResult kForAllBit = 0x10;

struct OpenQuestion {
  std::wstring text;
  bool can_resume;
  bool offer_for_all;
};

ui::LResult Result(ui::Hwnd dlg, const OpenQuestion& q, ExistsAnswer answer) {
  ui::LResult r = static_cast<ui::LResult>(answer) + 1;
  if (q.offer_for_all && ui::IsDlgButtonChecked(dlg, IDC_EXISTS_FOR_ALL) == 1) r |= kForAllBit;
  return r;
}

// The procedure holds its own copy of the question, so a question whose caller
// has been stopped never reads a gone frame.
ui::DlgProc QuestionProcedure(std::shared_ptr<const OpenQuestion> q) {
  return [q](ui::Hwnd dlg, unsigned msg, ui::WParam wparam, ui::LParam) -> ui::LResult {
    switch (msg) {
      case ui::WM_INITDIALOG:
        ui::SetDlgItemText(dlg, IDC_EXISTS_TEXT, q->text);
        ui::EnableWindow(ui::GetDlgItem(dlg, IDC_EXISTS_RESUME), q->can_resume);
        ui::ShowWindow(ui::GetDlgItem(dlg, IDC_EXISTS_FOR_ALL), q->offer_for_all);
        return 1;
      case ui::WM_COMMAND:
        switch (static_cast<int>(ui::LoWord(wparam))) {
          case IDC_EXISTS_OVERWRITE:
            ui::EndDialog(dlg, Result(dlg, *q, ExistsAnswer::Overwrite));
            return 1;
          case IDC_EXISTS_RESUME:
            // A disabled button can still be sent its command: it is no answer then.
            if (!q->can_resume) return 1;
            ui::EndDialog(dlg, Result(dlg, *q, ExistsAnswer::Resume));
            return 1;
          case IDC_EXISTS_RENAME:
            ui::EndDialog(dlg, Result(dlg, *q, ExistsAnswer::Rename));
            return 1;
          case ui::IDCANCEL:
            ui::EndDialog(dlg, Result(dlg, *q, ExistsAnswer::Skip));
            return 1;
        }
        return 0;
      case ui::WM_CLOSE:
        ui::EndDialog(dlg, 0);
        return 1;
      default:
        return 0;
    }
  };
}

}  // namespace

ExistsReply AskFileExists(std::wstring_view question, bool can_resume, bool offer_for_all) {
  auto q = std::make_shared<const OpenQuestion>(OpenQuestion{std::wstring(question), can_resume, offer_for_all});
  const ui::Hwnd owner = large_screen ? main_dialog : main_window;
  const ui::LResult r = ui::DialogBox(resources::kDlgExists, owner, QuestionProcedure(q));
  ExistsReply reply;
  if (r <= 0) return reply;
  const ui::LResult value = (r & ~kForAllBit) - 1;
  if (value < 0 || value > static_cast<ui::LResult>(ExistsAnswer::Rename)) return reply;
  reply.answer = static_cast<ExistsAnswer>(value);
  reply.for_all = (r & kForAllBit) != 0;
  return reply;
}
