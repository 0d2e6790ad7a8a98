// The automation channel's state encoding: what the "state" request answers
// and the names window events carry. Internal to the platform layer.
#pragma once

#include <string>

#include "platform/ui/driver.h"

namespace ui::automation {

// The whole state as the "state" request answers it (user-interface thread).
std::string StateJson();

// A painted window's last frame for the state ("" when it never painted).
std::string PaintedJson(Hwnd window);

const char* KindName(WindowKind kind);
const char* ControlKindName(ControlKind kind);

}  // namespace ui::automation
