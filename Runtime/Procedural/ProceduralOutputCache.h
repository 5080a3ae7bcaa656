#pragma once
// The on-disk cache of procedural outputs: one entry of the download cache folder per material,
// named by its hash, with one "<package UID>.cache" file per output: the kit's 12-byte output
// record, the pixel byte count N and N bytes of the whole mip chain. Only loading behaviours 4 and
// 5 use it, and each material reads or writes it at most once per load.

#include <cstdint>
#include <set>
#include <string>

#include "Runtime/Procedural/ProceduralMaterial.h"

enum
{
    kProceduralCacheRecordBytes = 12,
    kProceduralCacheHeaderBytes = 16
};

std::string ProceduralCacheEntryPath(const ProceduralMaterial& material, bool create);
std::string ProceduralCacheFileName(const ProceduralTexture& texture);
// Whether every output has a complete file.
bool IsProceduralCacheComplete(ProceduralMaterial& material);
// Worker: reads every output it can into the current request; true when all were read. The
// package UIDs read go into found.
bool LoadProceduralOutputsFromCache(ProceduralMaterial& material, std::set<uint32_t>& found);
// Worker: writes the outputs just computed that were not read from the cache.
void SaveProceduralOutputsToCache(ProceduralMaterial& material, const SubstanceOutputs& outputs, const std::set<uint32_t>& found);
