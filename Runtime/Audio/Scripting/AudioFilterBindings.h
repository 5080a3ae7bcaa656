#pragma once
// The internal calls of the built-in filter components, in the order of their classes.
void RegisterAudioFilterBindings();
