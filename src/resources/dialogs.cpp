// FindDialog: the program's templates by resource name.
#include "resources/dialogs.h"

namespace resources {

const ui::DialogTemplate* FindDialog(std::string_view name) {
  // A function-local table: the templates of other files are initialised by
  // the time anything looks one up.
  const ui::DialogTemplate* const all[] = {&kDlgMain102, &kDlgMain202,       &kDlgHost,    &kDlgGateway,
                                           &kDlgInput,   &kDlgInputPassword, &kDlgOptions, &kDlgOptionsSm,
                                           &kDlgCertificate, &kDlgExists};
  for (const ui::DialogTemplate* tpl : all) {
    if (tpl->name == name) return tpl;
  }
  return nullptr;
}

}  // namespace resources
