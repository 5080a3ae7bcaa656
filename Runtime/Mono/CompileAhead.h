#pragma once
// Start-up compiles done ahead of the main thread. A run records which methods the runtime
// compiled in its first seconds; the next run hands that record to a worker in the engine
// assembly, which compiles the same methods while the main thread is busy with everything else, so
// the main thread mostly finds its start-up code compiled. The record names a method by its
// module's version id and its metadata token: the entries of a rebuilt assembly no longer match
// and are skipped, and the run that skips them records them anew.

#include <string>

#include "Runtime/Mono/MonoIncludes.h"

// Reads the record an earlier run left at path, then records the runtime's compiles for the given
// seconds: those on the calling thread, the main thread, and those of the earlier record's methods
// on any thread; the record is written when the first compile after them ends, or
// by FinishCompileRecord, whichever comes first.
void StartCompileRecord(const std::string& path, double seconds = 5.0);
// Writes the record now if the recording still runs.
void FinishCompileRecord();
// Hands the earlier run's record to the engine assembly's worker, once. On the main thread, with
// the engine assembly loaded; does nothing without a record.
void StartCompileAhead(MonoImage* engineImage);
// Asks the worker to stop after the method it is compiling and waits for it; before the runtime
// ends.
void StopCompileAhead();

// The worker's internal call.
void RegisterCompileAheadBindings();
