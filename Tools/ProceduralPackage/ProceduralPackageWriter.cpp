/*
 * Flattens a package description into one byte vector, header first, then inputs, then outputs,
 * and saves such a vector to disk. Integers and floats go through the same little-endian helper,
 * so the bytes don't depend on the host.
 */
#include "Tools/ProceduralPackage/ProceduralPackageWriter.h"

#include <cstdio>
#include <cstring>

using namespace ProceduralPackageFormat;

namespace
{
// Low byte first: 0x01020304 is pushed as 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void PutF32(std::vector<uint8_t>& out, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutU32(out, bits);
}
} // namespace

std::vector<uint8_t> WriteProceduralPackage(const ProceduralPackageDescription& package)
{
    std::vector<uint8_t> out = {'V', 'P', 'K', 'G'};
    PutU32(out, kVersion);
    PutU32(out, package.sizeInputUID);
    // Both counts precede the records, which carry no end marker of their own.
    PutU32(out, uint32_t(package.inputs.size()));
    PutU32(out, uint32_t(package.outputs.size()));
    for (const PackageInput& in : package.inputs)
    {
        PutU32(out, in.uid);
        PutU32(out, in.type);
        for (float v : in.defaultValue)
            PutF32(out, v);
    }
    for (const PackageOutput& o : package.outputs)
    {
        PutU32(out, o.uid);
        PutU32(out, o.colourInputUID);
        for (float v : o.colour)
            PutF32(out, v);
        // Sizes are stored as powers of two, so 2 means 4 texels; the two zero bytes fill the
        // group to four.
        out.push_back(o.log2Width);
        out.push_back(o.log2Height);
        out.push_back(0);
        out.push_back(0);
    }
    return out;
}

ProceduralPackageDescription FixtureProceduralPackage()
{
    ProceduralPackageDescription p;
    p.sizeInputUID = 2;
    p.inputs.push_back({1, 3, {0.25f, 0.5f, 0.75f, 1.0f}});
    p.inputs.push_back({2, 8, {2, 2, 0, 0}});
    p.outputs.push_back({10, 1, {0, 0, 0, 1}, 2, 2});
    p.outputs.push_back({11, 0, {0, 1, 0, 1}, 2, 2});
    return p;
}

bool WriteProceduralPackageFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close runs even after a short write, and its own failure counts because buffered bytes
    // may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}
