// The About box (CMD_MENU_ABOUT and IDC_ABOUT).
#pragma once

#include <string>

// "Corvane version 1.0.8 (CE)", an empty line, then the host line.
std::wstring AboutText();
void ShowAbout();
