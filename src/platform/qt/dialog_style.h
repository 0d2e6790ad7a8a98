// The widget style of the driver: the desktop's style with the handheld's
// tighter check-box and radio-button spacing, so that the templates' labels
// fit their boxes.
#pragma once

class QStyle;

namespace qt {

// A new style object; QApplication takes ownership when it is set.
QStyle* NewDialogStyle();

}  // namespace qt
