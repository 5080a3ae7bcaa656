#pragma once
// How the managed runtime suspends threads for a collection.
//
// The engine registers its internal calls as the runtime's foreign calls, which the runtime's
// default (hybrid) suspension runs in its native-code mode. They allocate managed objects all the
// time (wrappers, strings, arrays), and a collection that such an allocation starts aborts the
// process ("Cannot transition thread ... from STATE_BLOCKING with DO_BLOCKING"). Under preemptive
// suspension the calls run in the managed mode, as the engine expects, and the runtime makes no
// mode transitions at all: the thread that starts it, too, may wait inside it later.

#include <cstdlib>
#include <cstring>

// Before the runtime starts. It overrides the environment's choice, which would bring the abort back.
// The environment is changed only when it says otherwise: a program that starts threads sets it
// before the first one (changing it while another thread reads it can crash that thread), and the
// runtime's start then leaves it alone.
inline void UsePreemptiveThreadSuspension()
{
    const char* mode = std::getenv("MONO_THREADS_SUSPEND");
    if (mode == nullptr || std::strcmp(mode, "preemptive") != 0)
        setenv("MONO_THREADS_SUSPEND", "preemptive", 1);
}
