// The prompt's dialog procedure (its own copy of the texts), the plain and
// password prompts, and the delete confirmation.
#include "services/prompts.h"

#include <memory>

#include "platform/ui/ui.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "services/dialog_ends.h"
#include "state/app.h"
#include "state/program_options.h"

thread_local std::wstring prompt_text;
thread_local std::wstring input_text;

namespace {

constexpr ui::LResult kWantAllKeys = 0x0004;

// The texts of one open prompt. The dialog procedure holds its own reference,
// so a prompt whose caller has been stopped never writes into a gone frame.
struct OpenPrompt {
  std::wstring prompt;
  std::wstring answer;
};

ui::DlgProc PromptProcedure(std::shared_ptr<OpenPrompt> open) {
  return [open](ui::Hwnd dlg, unsigned msg, ui::WParam wparam, ui::LParam) -> ui::LResult {
    switch (msg) {
      case ui::WM_INITDIALOG:
        ui::SetDlgItemText(dlg, IDC_PROMPT_TEXT, open->prompt);
        ui::SetDlgItemText(dlg, IDC_PROMPT_ANSWER, open->answer);
        return 1;
      case ui::WM_COMMAND:
        if (ui::LoWord(wparam) == ui::IDOK) {
          open->answer = ui::GetDlgItemText(dlg, IDC_PROMPT_ANSWER, kAnswerMax);
          ui::EndDialog(dlg, 1);
          return 1;
        }
        return EndOnCancelOrClose(dlg, msg, wparam) ? 1 : 0;
      case ui::WM_CLOSE:
        ui::PostMessage(dlg, ui::WM_COMMAND, ui::IDCANCEL, 0);
        return 1;
      case ui::WM_GETDLGCODE:
        return kWantAllKeys;
      case ui::WM_KEYDOWN:
      case ui::WM_CHAR:
        return 1;  // keys addressed to the dialog window itself
      default:
        return 0;
    }
  };
}

ui::Hwnd PromptOwner() { return large_screen ? main_dialog : main_window; }

int RunPrompt(const ui::DialogTemplate& tpl, std::wstring* answer, std::wstring_view prompt) {
  prompt_text.assign(prompt.substr(0, kPromptTextMax));
  input_text = answer ? *answer : std::wstring();
  if (input_text.size() > kPromptTextMax) input_text.resize(kPromptTextMax);

  auto open = std::make_shared<OpenPrompt>(OpenPrompt{prompt_text, input_text});
  ui::LResult result = ui::DialogBox(tpl, PromptOwner(), PromptProcedure(open));
  if (result <= 0) return 0;  // cancelled, or it could not be shown
  input_text = open->answer;
  if (answer) *answer = input_text;
  return 1;
}

}  // namespace

int PromptInputText(std::wstring* answer, std::wstring_view prompt) {
  return RunPrompt(resources::kDlgInput, answer, prompt);
}

int PromptPasswordText(std::wstring& answer, std::wstring_view prompt) {
  return RunPrompt(resources::kDlgInputPassword, &answer, prompt);
}

bool ConfirmDelete(std::wstring_view name) {
  if (program_options.confirm_delete == 0) return true;
  prompt_text = text::Format(L"Are you sure you want to delete \"%s\"?", name);
  if (prompt_text.size() > kPromptTextMax) prompt_text.resize(kPromptTextMax);
  return ui::MessageBox(main_dialog, prompt_text, L"Verify Deletion", ui::MB_YESNO) == ui::IDYES;
}
