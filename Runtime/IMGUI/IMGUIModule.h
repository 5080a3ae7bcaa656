#pragma once
// The immediate-mode GUI's one entry. Its state is made on first use and it has no classes or
// internal calls of its own yet, so nothing registers here and there is no Scripting/ folder.
void InitializeIMGUIModule();
