#pragma once
// The allocator of every LZMA decoder of the web-file streams. Downloads usually carry an 8 MiB
// dictionary; one such buffer is kept for the life of the process and lent to one decoder at a
// time, so repeated downloads do not allocate and free it each time.

#include <cstddef>

#include <lzma.h>

enum
{
    kWebStreamCachedDictionarySize = 8388608
};

void* WebStreamLzmaAlloc(size_t size);
void WebStreamLzmaFree(void* memory);
// Whether the kept dictionary buffer is lent out at the moment.
bool IsWebStreamCachedDictionaryInUse();
// Releases the kept buffer when it is not lent out (the shutdown callback).
void ReleaseWebStreamCachedDictionary();

const lzma_allocator* GetWebStreamLzmaAllocator();

// The cached dictionary is released with the engine's shutdown callbacks.
void RegisterWebStreamLzmaShutdown();
