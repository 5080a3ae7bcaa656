#pragma once
// Files the player leaves for its user at the end of a run (a screenshot, the stage times): written
// beside their place under a temporary name, checked to the last byte and to the disk, and only
// then moved into place, so a full disk or a cut write leaves no partial file behind.

#include <cstddef>
#include <string>

// True when all `size` bytes reached `path`; otherwise false with `why` in the system's words
// (e.g. "No space left on device"), nothing at `path` changed and no temporary file left.
bool WriteWholeFile(const std::string& path, const void* data, size_t size, std::string& why);
