// The automation channel's requests: parsing, validation and execution on the
// user-interface thread. Internal to the platform layer.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "platform/ui/driver.h"

namespace ui::automation {

// Carries out one request line and returns the answer line. Called on the
// channel's thread; the work runs on the user-interface thread. Returns early
// (with an error answer) when stopping becomes true.
std::string HandleLine(std::string_view line, const std::atomic<bool>& stopping);

// The whole state as the "state" op answers it (user-interface thread).
std::string StateJson();

// A painted window's last frame for the state ("" when it never painted).
std::string PaintedJson(Hwnd window);

const char* KindName(WindowKind kind);
const char* ControlKindName(ControlKind kind);

}  // namespace ui::automation
