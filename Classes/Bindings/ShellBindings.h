#pragma once
// The internal calls that the shell serves, one registration function per managed class; the
// shell's start-up runs them all while the managed runtime starts.

void RegisterWWWBindings();
void RegisterCachingBindings();

// All of the above, in order.
void RegisterShellBindings();
