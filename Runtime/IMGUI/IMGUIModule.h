#pragma once
// The immediate-mode GUI's one entry: it registers the module's start-up pair (the input event
// queue and the rich-text parser). Its state is made on first use.
void InitializeIMGUIModule();
