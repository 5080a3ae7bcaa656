#pragma once
// A walk of the managed heap from given roots that reports the reachable objects of one filter
// class (and its subclasses) to a callback, in batches of at most 64. The unused-asset sweep uses
// it to learn which engine objects managed code can still reach.
//
// The walk reads the runtime only through its public embedding interface: the statics of the
// classes defined by every loaded image except the core library, the instance fields of objects
// and the elements of arrays. It keeps its visited marks in a native set, so objects are never
// written to. It cannot stop other managed threads: the caller runs it on the main thread, while
// no other thread runs managed code, and must not run managed code (or allocate managed objects)
// between begin and end. The runtime's collector does not move objects, so recorded addresses
// stay valid for the whole pass.
//
// Contract of a pass: begin once, walk any number of times (each walk reports only the objects it
// newly recorded, in visiting order), end once. Every object is recorded at most once per pass.
// A callback entry is an object pointer, with bit 0 set when the object's class carries the
// liveness marker (see liveness_mark_class) rather than deriving from the filter.

#include <cstdint>

#include "Runtime/Mono/MonoIncludes.h"

struct LivenessPass;

typedef void (*LivenessCallback)(void** objects, int count, void* userData);

enum
{
    kLivenessBatchSize = 64,
    kLivenessMinimumCapacity = 1000
};

enum LivenessFilterResult
{
    kLivenessNoMatch = 0,
    kLivenessMatch = 1,
    kLivenessMarkedClass = 2
};

// A null filter matches every object. The expected count sizes the arrays (at least 1000; the
// visited array holds four times that before it first grows). No collection runs from here until
// liveness_end, whichever thread asks for one.
LivenessPass* liveness_begin(MonoClass* filter, int expectedObjectCount, LivenessCallback callback, void* userData);
// Walks from the static fields of the classes the current domain has made vtables for (the core
// library's excepted), in the order they were made: a class never used has none, and nothing in
// its statics. The classes are known only when the record below was started before the runtime.
void liveness_from_statics(LivenessPass* pass);
// Starts recording, per domain, the classes whose vtables the runtime makes; once, before the
// runtime starts. A domain's record goes when the domain unloads.
void liveness_record_loaded_classes();
// The root itself is neither recorded nor reported, only what it reaches.
void liveness_from_root(MonoObject* root, LivenessPass* pass);
void liveness_end(LivenessPass* pass);

int liveness_filter_match(LivenessPass* pass, MonoObject* object);

// The liveness marker of a class: its objects are reported tagged whatever the filter. Set once,
// before passes run; never cleared.
void liveness_mark_class(MonoClass* klass);

// Statistics of the pass so far, for tests and timing messages.
int liveness_recorded_count(const LivenessPass* pass);
int liveness_visited_capacity(const LivenessPass* pass);

// Class queries used by script-field serialization.
bool class_is_interface(MonoClass* klass);
bool class_is_abstract(MonoClass* klass);

// A managed string "mono"; the text is made once.
MonoString* embedding_host_name();
void write_managed_string_to_stdout(MonoString* text);

void* get_embedding_hook();
void set_embedding_hook(void* hook);
