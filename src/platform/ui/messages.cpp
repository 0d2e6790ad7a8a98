// Names of window messages for logs and the automation channel.
#include "platform/ui/messages.h"

#include <map>
#include <string>

namespace ui {

const char* MessageName(unsigned msg) {
  switch (msg) {
#define UI_NAME_ITEM(name, value) \
  case value:                     \
    return #name;
    UI_WINDOW_MESSAGES(UI_NAME_ITEM)
#undef UI_NAME_ITEM
    default:
      break;
  }
  // Program-defined and unknown messages get a name kept for the process.
  static thread_local std::map<unsigned, std::string> names;
  auto it = names.find(msg);
  if (it == names.end()) {
    std::string name = msg > WM_USER ? "WM_USER+" + std::to_string(msg - WM_USER) : "WM_" + std::to_string(msg);
    it = names.emplace(msg, std::move(name)).first;
  }
  return it->second.c_str();
}

}  // namespace ui
