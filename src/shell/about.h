// The About box (commands 1500 and 2640).
#pragma once

#include <string>

// "Corvane version 1.0.8 (CE)", an empty line, then the host line.
std::wstring AboutText();
void ShowAbout();
