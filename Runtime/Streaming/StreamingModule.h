#pragma once
// The streaming module's one entry: the asset bundle's class callbacks, and the shutdown callbacks
// that free the web streams' spare blocks and their cached decompression dictionary. No
// Scripting/ folder: the internal calls of AssetBundle and its requests are the embedded
// runtime's core set (Runtime/Mono/Bindings), which the runtime registers itself.
void InitializeStreamingModule();
