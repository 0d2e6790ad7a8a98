// The automation channel's requests: parsing, validation and execution on the
// user-interface thread. Internal to the platform layer.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

namespace ui::automation {

// Carries out one request line and returns the answer line. Called on the
// channel's thread; the work runs on the user-interface thread. Returns early
// (with an error answer) when stopping becomes true.
std::string HandleLine(std::string_view line, const std::atomic<bool>& stopping);

}  // namespace ui::automation
