// The worker bodies of the script's server commands. Each ends the worker and
// then, as its very last action, requests the next step with its token; ok is
// set first to say whether the line's work succeeded.
#pragma once

#include <atomic>
#include <string>

#include "platform/ui/types.h"

struct ScriptStepEnd {
  ui::WParam token = 0;
  std::atomic<bool>* ok = nullptr;
};

// local_dir is the directory the file goes to (the one shown when the line
// started); local_name may be empty (made from the remote name).
void ScriptGetWorker(std::wstring remote_name, std::wstring local_name, std::wstring local_dir,
                     ScriptStepEnd end);
// local_dir empty: local_name is a device path.
void ScriptPutWorker(std::wstring local_dir, std::wstring local_name, std::wstring remote_name,
                     ScriptStepEnd end);
void ScriptCdWorker(std::wstring directory, ScriptStepEnd end);
// Logs in to session_profile.Host as set up by SetUpScriptConnect.
void ScriptConnectWorker(ScriptStepEnd end);

// CONNECT's session: the start values, then the stored session of that name or
// the name as a host.
void SetUpScriptConnect(const std::wstring& name, const std::wstring& user, const std::wstring& password);
