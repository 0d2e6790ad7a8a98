// Drops between the two panes: a selection dragged from one side's lists onto
// the other side's is the transfer button between them.
#pragma once

#include "platform/ui/types.h"

// WM_QUERYDROP: whether a drag from list from_id dropped on control to_id
// would start a transfer now.
bool PaneDropAllowed(ui::Hwnd dialog, int from_id, int to_id);
// WM_DROP: posts the transfer command, as its button does.
void PaneDrop(ui::Hwnd dialog, int from_id, int to_id);
