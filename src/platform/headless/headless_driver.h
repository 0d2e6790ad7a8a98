// The headless display driver: no screen. Log lines and the echo control's
// texts go to standard output (unless the automation channel uses it); modal
// windows are answered through the automation channel when one is open, else
// from the terminal when standard input is one, else they are cancelled.
#pragma once

#include <memory>

#include "platform/ui/driver.h"
#include "platform/ui/platform_options.h"

namespace headless {

std::unique_ptr<ui::Driver> CreateDriver(const ui::PlatformOptions& options);

}  // namespace headless
