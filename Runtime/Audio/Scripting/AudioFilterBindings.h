#pragma once
// The internal calls of the reverb zone and then of the built-in filter components, in the order
// of their classes.
void RegisterAudioFilterBindings();
