#pragma once

#include <string>

// The serialized files whose objects could not be read as stored (a read past an object's bytes
// or the file's end, a size that does not match, a class that does not exist). The readers log
// each failure and go on with what they have; the player asks here whether its own files loaded
// whole.

void NoteFileReadFailure(const std::string& path);
// Cheap enough for every frame.
bool AnyFileReadFailure();
// The first path noted below `folder` ("" for any), or "" when there is none.
std::string FirstFileReadFailureIn(const std::string& folder);
// Tests start from a clean record.
void ClearFileReadFailures();
