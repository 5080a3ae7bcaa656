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

// Before the runtime starts. It overrides the environment's choice, which would bring the abort back.
inline void UsePreemptiveThreadSuspension()
{
    setenv("MONO_THREADS_SUSPEND", "preemptive", 1);
}
