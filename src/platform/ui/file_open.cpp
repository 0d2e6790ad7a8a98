// The file-open dialog: a kernel-built modal window listing the device
// directory's files that match the filter's first pattern; the user types or
// picks a name and opens it.
#include <memory>
#include <vector>

#include "platform/files/device_fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/kernel_state.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace ui {

using namespace detail;

namespace {

// Builds a modal dialog from a table of controls, runs it and hands one normalized path back to
// the caller. The request is copied into locals first; the builder lambda and the dialog procedure
// capture those copies. A pick in the list only fills the name edit, and the OK branch reads the
// name from there, so typed and picked names take one path. The procedure stores its answer in a
// shared string and ends the dialog with 1; on another result the caller's request is left
// unchanged.
constexpr int kNameEdit = 1152;
constexpr int kFileList = 1120;
constexpr int kStatus = 1153;

// The first pattern of a "Description|pattern|..." filter; "*.*" without one.
std::wstring FirstPattern(const std::wstring& filter) {
  const auto bar = filter.find(L'|');
  if (bar == std::wstring::npos) return L"*.*";
  const auto end = filter.find(L'|', bar + 1);
  std::wstring p = filter.substr(bar + 1, end == std::wstring::npos ? std::wstring::npos : end - bar - 1);
  // Keeps the first of several patterns: "Text|*.txt;*.log|All|*.*" is cut to "*.txt;*.log" above
  // and to "*.txt" here.
  if (const auto semi = p.find(L';'); semi != std::wstring::npos) p.resize(semi);
  return p.empty() ? L"*.*" : p;
}

// Puts a separator at both ends so that a file name can be appended directly: "Docs" becomes
// "\Docs\". An empty string becomes "\" in the first step, which is also what makes front() valid
// in the second.
std::wstring WithSlash(std::wstring dir) {
  if (dir.empty() || (dir.back() != L'\\' && dir.back() != L'/')) dir += L'\\';
  if (dir.front() != L'\\' && dir.front() != L'/') dir.insert(dir.begin(), L'\\');
  return dir;
}

}  // namespace

bool GetOpenFileName(OpenFileRequest& request) {
  const std::wstring dir = WithSlash(request.initial_dir);
  const std::wstring pattern = FirstPattern(request.filter);
  const bool must_exist = request.must_exist;
  const std::wstring title = request.title.empty() ? std::wstring(L"Open") : request.title;
  const Hwnd owner = request.owner;
  // The lambdas capture by copy and cannot modify their copies, so the answer travels through a
  // string that the procedure and this function share.
  auto chosen = std::make_shared<std::wstring>();
  LResult r = ModalFromAnyThread([=](const std::shared_ptr<ModalRun>& run) {
    std::vector<ControlTemplate> controls = {
        {ControlKind::Static, -1, dir, 4, 4, 192, 8, kVisible | kNoWrap},
        {ControlKind::ListBox, kFileList, L"", 4, 14, 192, 60, kVisible | kTabStop | kBorder | kVScroll | kSorted | kNotify},
        {ControlKind::Static, -1, L"Name:", 4, 78, 24, 8, kVisible},
        {ControlKind::Edit, kNameEdit, L"", 30, 76, 166, 12, kVisible | kTabStop | kBorder | kAutoHScroll},
        {ControlKind::Static, kStatus, L"", 4, 92, 100, 8, kVisible | kNoWrap},
        {ControlKind::DefPushButton, IDOK, L"Open", 112, 92, 40, 14, kVisible | kTabStop},
        {ControlKind::PushButton, IDCANCEL, L"Cancel", 156, 92, 40, 14, kVisible | kTabStop},
    };
    DialogTemplate tpl{"FileOpen", title, 0, 0, 200, 110, kCaption | kCenter | kModalFrame, L"", 8, controls};
    DlgProc proc = [=](Hwnd h, unsigned msg, WParam wp, LParam) -> LResult {
      if (msg == WM_INITDIALOG) {
        files::FindData data;
        files::FindHandle f = files::FindFirst(dir + pattern, &data);
        if (f != files::kInvalidFind) {
          // FindFirst has already filled in the first match, so the entry is used before FindNext
          // is asked for another.
          do {
            if (!(data.attributes & files::FILE_ATTRIBUTE_DIRECTORY)) ListBoxAdd(h, kFileList, data.name);
          } while (files::FindNext(f, &data));
          files::FindClose(f);
        }
        return 1;
      }
      if (msg == WM_CLOSE) {
        EndDialog(h, 0);
        return 1;
      }
      if (msg != WM_COMMAND) return 0;
      const int id = static_cast<int>(LoWord(wp));
      const unsigned code = HiWord(wp);
      if (id == kFileList && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        const int cur = ListBoxCurrent(h, kFileList);
        if (cur >= 0) SetDlgItemText(h, kNameEdit, ListBoxText(h, kFileList, cur));
        // Posted after the edit has been filled, so the OK branch finds the picked name there when
        // the loop delivers this command.
        if (code == LBN_DBLCLK) PostMessage(h, WM_COMMAND, MakeWParam(IDOK, BN_CLICKED), 0);
        return 1;
      }
      if (id == IDCANCEL) {
        EndDialog(h, 0);
        return 1;
      }
      if (id != IDOK) return 0;
      const std::wstring name = GetDlgItemText(h, kNameEdit);
      if (name.empty()) return 1;
      // A name with a leading separator replaces the listed directory; another is joined to it, as
      // "\Docs\" and "a.txt" give "\Docs\a.txt".
      std::wstring path = (name.front() == L'\\' || name.front() == L'/') ? name : dir + name;
      path = files::Normalize(path);
      const std::uint32_t attrs = files::GetAttributes(path);
      if (must_exist && (attrs == files::INVALID_FILE_ATTRIBUTES || (attrs & files::FILE_ATTRIBUTE_DIRECTORY))) {
        // The dialog stays open, so the user can correct the name. Without must_exist this test is
        // skipped and a new name is accepted.
        SetDlgItemText(h, kStatus, L"File not found.");
        return 1;
      }
      *chosen = path;
      EndDialog(h, 1);
      return 1;
    };
    return BuildDialog(tpl, owner, proc, WindowKind::FileOpen, run);
  });
  if (r != 1) return false;
  request.result = *chosen;
  return true;
}

}  // namespace ui
