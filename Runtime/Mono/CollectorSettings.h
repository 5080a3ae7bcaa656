#pragma once
// How much the managed runtime's collector (Boehm, non-moving) holds beside what is live.
//
// Its marker threads: by default one for each processor of the machine, not of those the process
// may run on. Each keeps a thread stack, a mark stack and an allocator arena of its own, and in a
// process pinned to two processors fourteen of them only take turns.
//
// Its heap: by default a collection comes once a third of the heap's size was allocated since the
// last one, and the heap grows by what that leaves. Building the home's plan allocates many times
// what stays live (each widget's vertex, colour and uv arrays, the pictures' decoded pixels): with
// ten copies of every element the heap ended at 19.4 MB, 11.0 MB of it free. Collecting after a
// twelfth keeps it at 8.6 MB (2.8 MB free), for about three times the collections over a start
// (13 to 43 with the demo plan), each of which marks only the few live megabytes.

// The collector's marker threads, one for each processor the process may run on, unless the
// environment already says how many. Before the runtime starts, while the process has one thread,
// as for the thread suspension (ThreadSuspension.h).
void UseCollectorMarkersOfThisProcess();

// Before the runtime starts: a collection after a twelfth of the heap was allocated.
void KeepCollectorHeapNearItsLiveBytes();

// While the engine walks the managed heap from native code (the unused-asset pass), the objects it
// has reached are known only to its own arrays, which the collector does not scan: a collection
// asked for meanwhile by another thread's allocation would free those the scripts dropped, and the
// walk would read freed memory as objects. Collections are held off until the matching allow;
// other threads go on allocating meanwhile, from a heap that grows instead. Nests.
void HoldOffCollections();
void AllowCollections();
