/*
 * Runs a record's own Transfer method against a byte vector in memory, so that tests can compare a
 * round trip or feed in bytes made by hand without a file.
 */
#pragma once
// A record's stored bytes through its own transfer body, and back.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"

template <class T>
std::vector<uint8_t> WriteBytes(T& record)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    record.Transfer(transfer);
    // Writing goes through a cache, so the vector may be returned only after the cache has been
    // closed.
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

template <class T>
void ReadBytes(T& record, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    record.Transfer(transfer);
    transfer.GetCachedReader().EndRead();
}
