/*
 * Turns LZMA-coded pieces into decoded bytes and passes them to a subclass for storage. The first
 * ProcessData call supplies the header, which sets the total size and creates the decoder; one
 * lzma_stream then keeps its state from piece to piece. Each batch goes through a fixed output
 * buffer to StoreDecompressed, and only afterwards does the processed size grow. The memory
 * subclass keeps the batches in blocks, and its Complete parses the directory from them before the
 * CRC check.
 */
#include "Runtime/Streaming/CompressedFileStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Streaming/WebStreamLzmaAllocator.h"

namespace
{
// The LZMA SDK's result codes, which the header error reports.
enum
{
    kLzmaErrorMemory = 2,
    kLzmaErrorUnsupported = 4
};
}

CompressedFileStream::CompressedFileStream()
    : m_LzmaHeaderRead(false), m_DecoderAllocated(false), m_StreamEnded(false), m_Decoder(LZMA_STREAM_INIT), m_TotalSize(0), m_ProcessedSize(0),
      m_CodedSize(kLzmaHeaderSize), m_OutputBuffer(nullptr)
{
}

CompressedFileStream::~CompressedFileStream()
{
    FreeDecoder();
}

// Runs from both Complete and the destructor, so each part is guarded and reset, and a second call
// does nothing.
void CompressedFileStream::FreeDecoder()
{
    if (m_OutputBuffer != nullptr)
    {
        VARAV_FREE(kMemFile, m_OutputBuffer);
        m_OutputBuffer = nullptr;
    }
    if (m_DecoderAllocated)
    {
        lzma_end(&m_Decoder);
        m_Decoder = LZMA_STREAM_INIT;
        m_DecoderAllocated = false;
    }
}

void CompressedFileStream::Complete()
{
    FreeDecoder();
    m_LzmaHeaderRead = false;
}

bool CompressedFileStream::ReadLzmaHeader(const uint8_t* data, uint32_t length)
{
    char text[160];
    // The header is not gathered across calls: a first piece of 12 bytes or fewer fails the
    // stream.
    if (length < kLzmaHeaderSize)
    {
        snprintf(text, sizeof(text), "Invalid Varav Web File (LZMA header to short, got %d, needed %d).", int(length),
                 int(kLzmaHeaderSize));
        SetError(text);
        return false;
    }
    // Bytes 00 00 10 00 at offsets 5 to 8 give 0x00100000, a total of 1048576.
    m_TotalSize = uint32_t(data[5]) | uint32_t(data[6]) << 8 | uint32_t(data[7]) << 16 | uint32_t(data[8]) << 24;
    // Before anything is allocated for it: the header's size is the sender's to choose.
    if (!AcceptDeclaredTotal(m_TotalSize))
        return false;

    const lzma_allocator* allocator = GetWebStreamLzmaAllocator();
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_ret result = lzma_properties_decode(&filters[0], allocator, data, 5);
    if (result == LZMA_OK)
    {
        lzma_options_lzma* options = static_cast<lzma_options_lzma*>(filters[0].options);
        // A dictionary never needs to be larger than everything it will hold, nor than the
        // largest an encoder makes; liblzma allocates all of it at once.
        options->dict_size = std::min<uint32_t>(options->dict_size, std::max<uint32_t>(m_TotalSize, LZMA_DICT_SIZE_MIN));
        // By now a 100-byte file has at most liblzma's 4 KiB minimum and a 1 MiB file at most 1
        // MiB, so this cap matters only for totals above 64 MiB.
        options->dict_size = std::min<uint32_t>(options->dict_size, kLzmaMaxDictionarySize);
        // The decoder is not told the size: liblzma's check of a known size fails an end marker
        // that arrives in a later piece than the last byte. The output room bounds it instead.
        options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
        // liblzma takes the two halves together as UINT64_MAX, its value for an unknown size.
        options->ext_size_low = UINT32_MAX;
        options->ext_size_high = UINT32_MAX;
        m_Decoder = LZMA_STREAM_INIT;
        m_Decoder.allocator = allocator;
        result = lzma_raw_decoder(&m_Decoder, filters);
        // lzma_properties_decode made the options through the allocator, so they go back through
        // its matching free function, whether or not the decoder was created.
        WebStreamLzmaFree(filters[0].options);
    }
    if (result != LZMA_OK)
    {
        int code = result == LZMA_MEM_ERROR ? kLzmaErrorMemory : kLzmaErrorUnsupported;
        snprintf(text, sizeof(text), "Invalid Varav Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)",
                 code, data[0], data[1], data[2], data[3], data[4]);
        SetError(text);
        return false;
    }
    m_DecoderAllocated = true;
    m_OutputBuffer = static_cast<uint8_t*>(VARAV_MALLOC(kMemFile, kLzmaOutputBufferSize));
    m_LzmaHeaderRead = true;
    return true;
}

void CompressedFileStream::ProcessData(const uint8_t* data, uint32_t length)
{
    if (HasError())
        return;
    if (!m_LzmaHeaderRead)
    {
        // On failure the error is already set, so later calls return at the check above.
        if (!ReadLzmaHeader(data, length))
            return;
        data += kLzmaHeaderSize;
        length -= kLzmaHeaderSize;
    }
    Decompress(data, length);
}

void CompressedFileStream::Decompress(const uint8_t* data, uint32_t length)
{
    if (!m_DecoderAllocated || m_StreamEnded)
        return;
    m_Decoder.next_in = data;
    m_Decoder.avail_in = length;
    for (;;)
    {
        const uint32_t processed = m_ProcessedSize;
        // Cannot wrap: a batch larger than what is left is refused before it is counted, so the
        // processed size never passes the total.
        const uint32_t left = m_TotalSize - processed;
        if (left == 0 && m_Decoder.avail_in == 0)
            return; // What follows decides between the end and more data.
        // At the total the decoder is given one byte more: it reads an end marker into nothing,
        // or produces a byte that the file did not declare.
        const uint32_t room = std::max<uint32_t>(1, std::min<uint32_t>(kLzmaOutputBufferSize, left));
        m_Decoder.next_out = m_OutputBuffer;
        m_Decoder.avail_out = room;
        const size_t codedBefore = m_Decoder.avail_in;
        lzma_ret result = lzma_code(&m_Decoder, LZMA_RUN);
        m_CodedSize += codedBefore - m_Decoder.avail_in;
        const uint32_t produced = room - uint32_t(m_Decoder.avail_out);
        const bool pastTotal = produced > left;
        const uint64_t decoded = uint64_t(processed) + std::min(produced, left);
        // With 10,000 coded bytes taken, 10,000,000 decoded bytes pass and one more is refused. Up
        // to 8,388,608 decoded bytes the ratio is not tested.
        if (!pastTotal && decoded > kWebFileDecodeRatioFloor && decoded > kWebFileMaxDecodeRatio * m_CodedSize)
        {
            char text[160];
            snprintf(text, sizeof(text),
                     "Invalid Varav Web File (%llu coded bytes decode to more than %d times as many).",
                     (unsigned long long)m_CodedSize, int(kWebFileMaxDecodeRatio));
            Refuse(text);
            return;
        }
        // LZMA_BUF_ERROR only means that no progress was possible without more input or room, so
        // the stream can go on with the next piece.
        if (!pastTotal && result != LZMA_OK && result != LZMA_STREAM_END && result != LZMA_BUF_ERROR)
        {
            SetError("Invalid Varav Web File (Decompression Failure).");
            return;
        }
        if (produced > 0 && produced <= left)
        {
            StoreDecompressed(produced);
            if (HasError())
                return;
            // The release store follows the copy into storage: a reader that sees the new size
            // through the acquire load also sees the bytes below it.
            __atomic_store_n(&m_ProcessedSize, processed + produced, __ATOMIC_RELEASE);
        }
        if (pastTotal)
        {
            char text[128];
            snprintf(text, sizeof(text), "Invalid Varav Web File (the data decodes to more than its declared %u bytes).",
                     m_TotalSize);
            Refuse(text);
            return;
        }
        if (result == LZMA_STREAM_END)
        {
            // Input after the end of the coded stream is ignored.
            m_StreamEnded = true;
            return;
        }
        // No output despite free room means the decoder waits for input. After any output the loop
        // runs again, since the decoder may still hold bytes even when avail_in is 0.
        if (produced == 0)
            return;
    }
}

CompressedFileStreamMemory::~CompressedFileStreamMemory()
{
}

void CompressedFileStreamMemory::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    // Members still arriving are left out; one ending at 5000 is listed once 5000 bytes are
    // processed. The entry borrows the block array, so it must not outlive this stream's blocks.
    if (GetProcessedSize() >= end)
        m_Entries.push_back({name, end, m_Blocks.Get(), start});
}

void CompressedFileStreamMemory::StoreDecompressed(uint32_t length)
{
    if (!m_Blocks.IsAllocated() && !m_Blocks.Allocate(GetTotalSize(), true))
    {
        SetError("Invalid Varav Web File (Decompression Failure).");
        return;
    }
    // Writes at the old processed size, which Decompress raises only after this returns without an
    // error.
    if (!m_Blocks.Write(GetProcessedSize(), GetOutputBuffer(), length))
        SetError("Invalid Varav Web File (Decompression Failure).");
}

bool CompressedFileStreamMemory::ParseDirectoryFromBlocks(bool quiet)
{
    // ParseDirectory locks the same mutex again below, so Mutex must allow a second lock by the
    // same thread.
    Mutex::AutoLock lock(m_Mutex);
    if (!m_Blocks.IsAllocated())
        return true;
    bool hadNoError = m_Error.empty();
    uint32_t limit = std::min<uint32_t>(GetProcessedSize(), kWebFileMemoryBlockSize);
    const uint8_t* first = m_Blocks.Get()[0];
    bool result = ParseDirectory(first, first != nullptr ? limit : 0);
    // Clears only an error that this parse caused; an earlier error or a refusal stays.
    if (hadNoError && quiet && !m_DirectoryRefused)
        m_Error.clear();
    return result;
}

void CompressedFileStreamMemory::Complete()
{
    if (!HasError())
    {
        // The parse must come first, because it builds the entry list that CheckCRC walks.
        ParseDirectoryFromBlocks(false);
        CheckCRC();
    }
    // Runs after an error too, so the decoder and output buffer are freed either way.
    CompressedFileStream::Complete();
}
