#pragma once

#include <string>

class Object;

// The serialized files whose objects could not be read as stored (a read past an object's bytes
// or the file's end, a size that does not match, a class that does not exist). The readers tell of
// the first failure of each file, naming the object, and go on with what they have; the player asks
// here whether its own files loaded whole.

// Notes a failure of the file with what went wrong; true for the file's first, whose reason is kept.
bool NoteFileReadFailure(const std::string& path, const std::string& reason = std::string());
// Cheap enough for every frame.
bool AnyFileReadFailure();
// The first path noted below `folder` ("" for any), or "" when there is none.
std::string FirstFileReadFailureIn(const std::string& folder);
// What the file's first failure was, with how many more there were; "" when none was told.
std::string FileReadFailureReason(const std::string& path);
// While held, a file's first failure is noted without its line: the player's start, which stops on
// a damaged file of its own with one line that names it and gives this reason.
void HoldFileReadFailureLines(bool hold);
bool AreFileReadFailureLinesHeld();
// Tests start from a clean record.
void ClearFileReadFailures();

// An object that does not read as stored (a count that lies) is dropped, not its file: a class with a
// drop of its own (an animation clip) is emptied by it, which keeps `what` went wrong for the one
// line it gives when it wakes; any other class's object is read as its class's default state, with
// one line naming it and its file, as it is read. Its file is not counted as damaged for it. A script
// behaviour whose stored form does not match its script still counts (scripts built apart from their
// data). Set as the class registers, before anything loads.
using DamagedObjectDrop = void (*)(Object& object, const std::string& what);
void SetDamagedObjectDrop(int classID, DamagedObjectDrop drop);
DamagedObjectDrop FindDamagedObjectDrop(int classID);
// Set as a class's drop: its damaged object counts its file as damaged, as a script behaviour's does.
void KeepDamagedFile(Object& object, const std::string& what);
