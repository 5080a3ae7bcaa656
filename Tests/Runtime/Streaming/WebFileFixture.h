#pragma once
// Writes web files for the tests: the header with its level table, the directory with its
// members, and the data section stored or LZMA-coded.

#include <lzma.h>

#include <cstdint>
#include <string>
#include <vector>

struct FixtureMember
{
    std::string name;
    std::vector<uint8_t> bytes;
};

inline void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value >> 24));
    out.push_back(uint8_t(value >> 16));
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

inline void AppendText(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// The directory followed by the members, each directly after the previous one.
inline std::vector<uint8_t> MakeDecodedData(const std::vector<FixtureMember>& members)
{
    uint32_t directorySize = 4;
    for (const FixtureMember& m : members)
        directorySize += uint32_t(m.name.size()) + 1 + 8;
    std::vector<uint8_t> out;
    AppendBigEndian(out, uint32_t(members.size()));
    uint32_t offset = directorySize;
    for (const FixtureMember& m : members)
    {
        AppendText(out, m.name);
        AppendBigEndian(out, offset);
        AppendBigEndian(out, uint32_t(m.bytes.size()));
        offset += uint32_t(m.bytes.size());
    }
    for (const FixtureMember& m : members)
        out.insert(out.end(), m.bytes.begin(), m.bytes.end());
    return out;
}

// The 13-byte stand-alone header with the real size, then the coded bytes.
inline std::vector<uint8_t> LzmaCompress(const std::vector<uint8_t>& data, uint32_t dictionarySize = 1 << 16)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 1);
    options.dict_size = dictionarySize;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    std::vector<uint8_t> out(13);
    uint8_t props[5];
    lzma_properties_encode(&filters[0], props);
    std::copy(props, props + 5, out.begin());
    uint64_t size = data.size();
    for (int i = 0; i < 8; ++i)
        out[5 + i] = uint8_t(size >> (8 * i));
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
        return {};
    std::vector<uint8_t> coded(data.size() + data.size() / 2 + 1024);
    stream.next_in = data.data();
    stream.avail_in = data.size();
    stream.next_out = coded.data();
    stream.avail_out = coded.size();
    while (lzma_code(&stream, LZMA_FINISH) == LZMA_OK)
    {
    }
    coded.resize(coded.size() - stream.avail_out);
    lzma_end(&stream);
    out.insert(out.end(), coded.begin(), coded.end());
    return out;
}

struct FixtureHeader
{
    bool compressed = false;
    uint32_t formatVersion = 3;
    std::string playerVersion = "3.x.x";
    std::string engineVersion = "4.5.0f6";
    uint32_t levelsToDownload = 1;
    std::vector<std::pair<uint32_t, uint32_t>> levels; // {compressed end, uncompressed end}
};

// Header with the complete size filled in; levels default to one level covering everything.
inline std::vector<uint8_t> MakeWebFile(FixtureHeader header, const std::vector<uint8_t>& decoded)
{
    std::vector<uint8_t> section = header.compressed ? LzmaCompress(decoded) : decoded;
    if (header.levels.empty())
        header.levels.push_back({uint32_t(section.size()), uint32_t(decoded.size())});
    std::vector<uint8_t> out;
    AppendText(out, header.compressed ? "VaravWeb" : "VaravRaw");
    AppendBigEndian(out, header.formatVersion);
    AppendText(out, header.playerVersion);
    AppendText(out, header.engineVersion);
    AppendBigEndian(out, 1);
    size_t headerSizeAt = out.size();
    AppendBigEndian(out, 0);
    AppendBigEndian(out, header.levelsToDownload);
    AppendBigEndian(out, uint32_t(header.levels.size()));
    for (auto& level : header.levels)
    {
        AppendBigEndian(out, level.first);
        AppendBigEndian(out, level.second);
    }
    size_t completeAt = out.size();
    if (header.formatVersion >= 2)
        AppendBigEndian(out, 0);
    if (header.formatVersion >= 3)
        AppendBigEndian(out, 0);
    uint32_t headerSize = uint32_t(out.size());
    uint32_t complete = headerSize + uint32_t(section.size());
    for (int i = 0; i < 4; ++i)
        out[headerSizeAt + i] = uint8_t(headerSize >> (24 - 8 * i));
    if (header.formatVersion >= 2)
        for (int i = 0; i < 4; ++i)
            out[completeAt + i] = uint8_t(complete >> (24 - 8 * i));
    out.insert(out.end(), section.begin(), section.end());
    return out;
}

inline std::vector<uint8_t> PatternBytes(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes(count);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < count; ++i)
    {
        x = x * 1103515245u + 12345u;
        bytes[i] = uint8_t(x >> 16);
    }
    return bytes;
}

// A web file whose header declares `declared` decoded bytes, whatever the data decodes to: the
// LZMA header's size of a compressed file, the complete file size of a stored one. With
// `dictionarySize` set, the LZMA properties ask for that dictionary too.
inline std::vector<uint8_t> MakeWebFileDeclaring(const FixtureHeader& header, const std::vector<uint8_t>& decoded,
                                                 uint32_t declared, uint32_t dictionarySize = 0)
{
    std::vector<uint8_t> file = MakeWebFile(header, decoded);
    const size_t sectionSize = header.compressed ? LzmaCompress(decoded).size() : decoded.size();
    const size_t headerSize = file.size() - sectionSize;
    if (header.compressed)
    {
        for (int i = 0; i < 4; ++i)
            file[headerSize + 5 + i] = uint8_t(declared >> (8 * i));
        if (dictionarySize != 0)
            for (int i = 0; i < 4; ++i)
                file[headerSize + 1 + i] = uint8_t(dictionarySize >> (8 * i));
    }
    else if (header.formatVersion >= 3)
    {
        // The complete size is the word before the last one of the header.
        const uint32_t complete = uint32_t(headerSize) + declared;
        for (int i = 0; i < 4; ++i)
            file[headerSize - 8 + i] = uint8_t(complete >> (24 - 8 * i));
    }
    return file;
}
