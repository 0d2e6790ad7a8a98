// The whole window kernel interface for the subsystems.
#pragma once

#include "platform/ui/command_bar.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/messages.h"
#include "platform/ui/paint.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/types.h"
#include "platform/ui/window.h"
#include "platform/ui/platform.h"
