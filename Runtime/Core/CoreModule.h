#pragma once
// The core module's one entry: the start-up and shutdown callbacks of the object registry, the
// block pools' registry, the tag tables, the event manager and the component rules. The program's
// entry calls it first of its modules, before the player's statics start. The core has no
// Scripting/ folder: the internal calls of its classes (objects, game objects, transforms, maths)
// are the embedded runtime's core set (Runtime/Mono/Bindings), which the runtime registers itself.
void InitializeCoreModule();
