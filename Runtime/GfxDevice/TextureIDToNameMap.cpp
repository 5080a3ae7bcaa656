/*
 * Hands out one process-wide texture map, which is never deleted and so outlives static
 * destruction.
 */
#include "Runtime/GfxDevice/TextureIDToNameMap.h"

#include "Runtime/Core/Containers/IntKeyOpenHashMapImpl.h"

// The header declares this instantiation extern, so other units link against the one made here.
template class IntKeyOpenHashMap<int32_t, kMemGfxDevice>;

TextureIDToNameMap& GetTextureIDToNameMap()
{
    static TextureIDToNameMap* map = VARAV_NEW(TextureIDToNameMap, kMemGfxDevice)(0);
    return *map;
}
