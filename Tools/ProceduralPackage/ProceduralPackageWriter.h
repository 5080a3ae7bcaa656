#pragma once
// Writes packages of the procedural-texture kit, for tests and fixture files.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ProceduralTextureKit/ProceduralPackageFormat.h"

struct ProceduralPackageDescription
{
    uint32_t sizeInputUID = 0;
    std::vector<ProceduralPackageFormat::PackageInput> inputs;
    std::vector<ProceduralPackageFormat::PackageOutput> outputs;
};

std::vector<uint8_t> WriteProceduralPackage(const ProceduralPackageDescription& package);

// The package the fixtures use: a float4 "colour" input (uid 1, default 0.25, 0.5, 0.75, 1),
// an integer-pair size input (uid 2, default 2, 2: 4 x 4), and two outputs: uid 10 following
// the colour input, uid 11 a fixed opaque green.
ProceduralPackageDescription FixtureProceduralPackage();

// Writes the bytes to path; false when the file cannot be written.
bool WriteProceduralPackageFile(const std::string& path, const std::vector<uint8_t>& bytes);
