// The main dialog template with a procedure that hands list-view notifications
// to the file lists and records the commands it receives; it becomes
// main_dialog for the test.
#pragma once

#include <vector>

#include "local/file_lists.h"
#include "platform/ui/ui.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "state/app.h"

class TestDialog {
 public:
  TestDialog() {
    commands_ = &received_;
    dialog_ = ui::CreateDialog(resources::kDlgMain102, ui::kNoWindow, &TestDialog::Proc);
    main_dialog = dialog_;
    if (dialog_ != ui::kNoWindow) {
      SetupFileColumns(dialog_, IDC_LOCAL_FILES);
      SetupFileColumns(dialog_, IDC_REMOTE_FILES);
    }
  }
  ~TestDialog() {
    ClearFileList(dialog_, IDC_LOCAL_FILES);
    ClearFileList(dialog_, IDC_REMOTE_FILES);
    ui::DestroyWindow(dialog_);
    main_dialog = ui::kNoWindow;
    commands_ = nullptr;
  }
  ui::Hwnd hwnd() const { return dialog_; }

  // Runs what is queued for the user-interface thread, and what that queues in
  // turn, then returns.
  void Drain() {
    for (int round = 0; round < 10; ++round) {
      ui::PostQuitMessage(0);
      ui::Message msg;
      while (ui::GetMessage(msg)) ui::DispatchMessage(msg);
      if (ui::IsIdle()) return;
    }
  }
  // Command ids received by WM_COMMAND.
  const std::vector<int>& commands() const { return received_; }

  // The Name texts of a file list view, in row order.
  std::vector<std::wstring> Names(int id) const {
    std::vector<std::wstring> names;
    for (int i = 0; i < ui::ListViewCount(dialog_, id); ++i) names.push_back(ui::ListViewItemText(dialog_, id, i, 0));
    return names;
  }
  std::vector<std::wstring> Column(int id, int column) const {
    std::vector<std::wstring> texts;
    for (int i = 0; i < ui::ListViewCount(dialog_, id); ++i) {
      texts.push_back(ui::ListViewItemText(dialog_, id, i, column));
    }
    return texts;
  }
  std::vector<std::wstring> Items(int id) const {
    std::vector<std::wstring> items;
    for (int i = 0; i < ui::ListBoxCount(dialog_, id); ++i) items.push_back(ui::ListBoxText(dialog_, id, i));
    return items;
  }

 private:
  static ui::LResult Proc(ui::Hwnd dlg, unsigned msg, ui::WParam wparam, ui::LParam lparam) {
    switch (msg) {
      case ui::WM_INITDIALOG:
        return 1;
      case ui::WM_NOTIFY:
        return FileListNotify(dlg, *reinterpret_cast<const ui::Notify*>(lparam));
      case ui::WM_COMMAND:
        if (commands_ != nullptr) commands_->push_back(static_cast<int>(ui::LoWord(wparam)));
        return 1;
      default:
        return 0;
    }
  }
  static inline std::vector<int>* commands_ = nullptr;
  std::vector<int> received_;
  ui::Hwnd dialog_ = ui::kNoWindow;
};
