#pragma once
// How errors about stored objects name the file the object came from.

#include <cstdint>
#include <string>

// How an error about an object names its file: " in '<path>'", or nothing for an object that
// lives in no file.
std::string InStoredFilePhrase(int32_t instanceID);

// Where an object was read from, for the errors it gives later: a level's file forgets its objects
// once they are loaded, so the note is taken while the object is read.
struct StoredFileNote
{
    int32_t fileIndex = -1;
    void TakeWhileRead(int32_t instanceID);
    // As InStoredFilePhrase.
    std::string InFilePhrase() const;
};
