// The dialog templates of the program.
#pragma once

#include <string_view>

#include "platform/ui/dialog_template.h"

namespace resources {

// The main dialog: large screen (102) and small screen with a scroll bar (202),
// the same 40 controls at the same positions.
extern const ui::DialogTemplate kDlgMain102;
extern const ui::DialogTemplate kDlgMain202;
extern const ui::DialogTemplate kDlgHost;           // "Connection Properties"
extern const ui::DialogTemplate kDlgGateway;        // "Firewall Properties"
extern const ui::DialogTemplate kDlgInput;          // one-line prompt
extern const ui::DialogTemplate kDlgInputPassword;  // one-line prompt, hidden input
extern const ui::DialogTemplate kDlgOptions;        // "Corvane Options", large screen
extern const ui::DialogTemplate kDlgOptionsSm;      // "Corvane Options", small screen
extern const ui::DialogTemplate kDlgCertificate;    // "Server Certificate"
extern const ui::DialogTemplate kDlgExists;         // "File Exists"

// A template by its resource name ("102", "DLG_HOST", ...); nullptr when unknown.
const ui::DialogTemplate* FindDialog(std::string_view name);

// Label statics carry this id.
constexpr int kStaticId = -1;

}  // namespace resources
