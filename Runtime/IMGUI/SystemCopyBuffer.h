#pragma once
// The process-wide copy buffer of the GUI's text fields: one 8-bit text, empty at start. It is the
// GUI's own and never reaches the desktop's clipboard. Main thread.

#include <string>

std::string GetSystemCopyBuffer();
void SetSystemCopyBuffer(const std::string& text);
