#pragma once
// The streaming module's one entry: the asset bundle's class callbacks and internal calls, and the
// shutdown callbacks that free the web streams' spare blocks and their cached decompression
// dictionary.
void InitializeStreamingModule();
