// The entry points of the display module (see platform/ui/display_module.h).
#include "platform/qt/qt_driver.h"
#include "platform/ui/display_module.h"

const char* corvane_display_module_version() { return CORVANE_MODULE_VERSION; }

ui::Driver* corvane_display_module_create(int* argc, char** argv) {
  return qt::CreateDriver(*argc, argv).release();
}
