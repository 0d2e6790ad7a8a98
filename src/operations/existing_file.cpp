// The question about a file already at the target and the plan it leads to:
// the sizes on both sides, "for all", the new name of Rename.
#include "operations/existing_file.h"

#include <optional>

#include "ftp/connection.h"
#include "ftp/features.h"
#include "ftp/file_facts.h"
#include "ftp/transfer_internal.h"
#include "local/file_lists.h"
#include "log/log.h"
#include "operations/safe_names.h"
#include "platform/files/device_fs.h"
#include "platform/text/format.h"
#include "platform/ui/platform.h"
#include "resources/ids.h"
#include "services/exists_question.h"
#include "services/prompts.h"
#include "state/app.h"
#include "state/program_options.h"

namespace {

struct Answers {
  bool several = false;
  std::optional<ExistsAnswer> for_all;
};
Answers answers;

// The question needs the option, and somebody to answer it.
bool Asking() { return program_options.ask_when_exists != 0 && ui::CanPrompt(); }

// A resumed transfer appends bytes: only in a type that keeps them as they are.
bool TypeResumes() { return program_options.TxType != L'A'; }

// The size of a remote file by SIZE, in the transfer's type; -1 when unknown.
std::int64_t RemoteFileSize(const std::wstring& name) {
  if (!server_features.size) return -1;
  SetTransferType(ctrl_skt, program_options.TxType);
  std::uint64_t bytes = 0;
  if (!DoSize(ctrl_skt, name, &bytes) || bytes > static_cast<std::uint64_t>(INT64_MAX)) return -1;
  return static_cast<std::int64_t>(bytes);
}

bool ListedRemotely(const std::wstring& name) {
  for (const std::wstring& listed : AllFileNames(main_dialog, IDC_REMOTE_FILES))
    if (listed == name) return true;
  return false;
}

struct Sizes {
  std::int64_t here = -1;   // the bytes already at the target
  std::int64_t whole = -1;  // the bytes of the source
};

bool CanResume(const Sizes& s) {
  return server_features.rest_stream && TypeResumes() && s.here > 0 && s.whole > s.here;
}

// The answer for one file: the "for all" one, or the user's.
ExistsAnswer Answer(const std::wstring& question, bool can_resume) {
  if (answers.for_all) return *answers.for_all;
  const ExistsReply reply = AskFileExists(question, can_resume, answers.several);
  if (reply.for_all) answers.for_all = reply.answer;
  return reply.answer;
}

// A new name typed for Rename; nothing when the prompt was cancelled. A name
// that could leave the directory is refused and asked again.
std::optional<std::wstring> AskNewName(const std::wstring& old_name, bool local) {
  std::wstring typed = old_name;
  for (;;) {
    const int ok = local ? PromptInput(&typed, L"Enter new local file name for %s:", old_name)
                         : PromptInput(&typed, L"Enter new remote file name for %s:", old_name);
    if (ok == 0) return std::nullopt;
    if (IsPlainLocalName(typed) && typed != old_name) return typed;
    LogPrint(L"\"%s\" cannot be used as the new name of %s", typed, old_name);
  }
}

ExistingPlan Resumed(const std::wstring& name, const Sizes& s) {
  ExistingPlan plan;
  plan.action = ExistingAction::Resume;
  plan.name = name;
  plan.resume_from = s.here;
  plan.whole_size = s.whole;
  return plan;
}

ExistingPlan Plain(ExistingAction action, const std::wstring& name) {
  ExistingPlan plan;
  plan.action = action;
  plan.name = name;
  return plan;
}

// One round of the question about target (a name that is taken); Rename asks
// for a new name and rounds again while that one is taken too.
template <class SizesOf, class Taken>
ExistingPlan Decide(const std::wstring& target, bool local, const SizesOf& sizes_of, const Taken& taken) {
  std::wstring name = target;
  for (;;) {
    const Sizes s = sizes_of(name);
    const bool can_resume = CanResume(s);
    const std::wstring question =
        s.here >= 0 && s.whole >= 0
            ? text::Format(L"%s already exists %s (%ld bytes; the %s file has %ld bytes).", name,
                           local ? L"on the device" : L"on the server", s.here,
                           local ? L"server's" : L"device's", s.whole)
            : text::Format(L"%s already exists %s.", name, local ? L"on the device" : L"on the server");
    switch (Answer(question, can_resume)) {
      case ExistsAnswer::Overwrite:
        return Plain(ExistingAction::Replace, name);
      case ExistsAnswer::Skip:
        LogPrint(L"Skipping %s: it already exists", name);
        return Plain(ExistingAction::Skip, name);
      case ExistsAnswer::Resume:
        if (can_resume) return Resumed(name, s);
        // "Resume" for all meets a file that cannot go on from where it is.
        LogPrint(L"%s cannot be resumed; it is replaced", name);
        return Plain(ExistingAction::Replace, name);
      case ExistsAnswer::Rename: {
        const std::optional<std::wstring> renamed = AskNewName(name, local);
        if (!renamed) {
          LogPrint(L"Skipping %s: it already exists", name);
          return Plain(ExistingAction::Skip, name);
        }
        name = *renamed;
        if (!taken(name)) return Plain(ExistingAction::Replace, name);
        break;
      }
    }
  }
}

}  // namespace

void BeginExistingFileAnswers(bool several) {
  answers = Answers{};
  answers.several = several;
}

std::int64_t LocalFileSize(const std::wstring& path) {
  files::Handle h = files::Open(path, files::Access::Read, files::Disposition::OpenExisting);
  if (h == files::kInvalidHandle) return -1;
  const std::int64_t size = files::Size(h);
  files::Close(h);
  return size;
}

ExistingPlan PlanReceiveOverExisting(const std::wstring& directory, const std::wstring& remote_name,
                                     const std::wstring& local_name) {
  if (!Asking()) return Plain(ExistingAction::Replace, local_name);
  // The remote size is asked for once: only the local name changes.
  std::optional<std::int64_t> remote_size;
  auto sizes_of = [&](const std::wstring& name) {
    Sizes s;
    s.here = LocalFileSize(directory + name);
    if (!remote_size) remote_size = server_features.rest_stream && TypeResumes() ? RemoteFileSize(remote_name) : -1;
    s.whole = *remote_size;
    return s;
  };
  auto taken = [&](const std::wstring& name) { return files::EntryExists(directory + name); };
  return Decide(local_name, true, sizes_of, taken);
}

ExistingPlan PlanSendOverExisting(const std::wstring& directory, const std::wstring& local_name,
                                  const std::wstring& remote_name) {
  if (!Asking()) return Plain(ExistingAction::Replace, remote_name);
  std::int64_t remote_size = RemoteFileSize(remote_name);
  auto exists = [&](const std::wstring& name, std::int64_t size) {
    return size >= 0 || (!server_features.size && ListedRemotely(name));
  };
  if (!exists(remote_name, remote_size)) return Plain(ExistingAction::Replace, remote_name);
  const std::int64_t local_size = LocalFileSize(directory + local_name);
  // remote_size is that of the name asked about last.
  auto sizes_of = [&](const std::wstring&) { return Sizes{remote_size, local_size}; };
  auto taken = [&](const std::wstring& name) {
    remote_size = RemoteFileSize(name);
    return exists(name, remote_size);
  };
  return Decide(remote_name, false, sizes_of, taken);
}
