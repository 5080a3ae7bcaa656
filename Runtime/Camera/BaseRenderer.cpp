/*
 * Holds the state that renderers share and refreshes the parts derived from it. World bounds are
 * brought up to date on request through the subclass's UpdateTransformInfo, while the hash of the
 * custom shader values changes only when UpdateCustomPropertiesHash is called.
 */
#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
const uint32_t kCustomPropertiesSeed = 0x9747b28cu;
}

BaseRenderer::BaseRenderer(uint8_t rendererType)
    : m_LightmapTilingOffset(1.0f, 1.0f, 0.0f, 0.0f),
      m_RendererType(rendererType),
      m_LightmapIndex(kNoLightmap),
      m_CastShadows(1),
      m_ReceiveShadows(1),
      m_Visible(0),
      m_TransformDirty(1),
      m_BoundsDirty(1),
      m_CustomProperties(nullptr),
      m_CustomPropertiesHash(0),
      m_SortingKey(0)
{
}

const AABB& BaseRenderer::GetWorldAABB()
{
    // Both flags start at 1, so the first call computes the bounds; after that the cached box is
    // returned until a flag is raised again.
    if (m_TransformDirty != 0 || m_BoundsDirty != 0)
    {
        UpdateTransformInfo();
        m_TransformDirty = m_BoundsDirty = 0;
    }
    return m_TransformInfo.worldAABB;
}

void BaseRenderer::SetLightmapIndex(int index)
{
    if (index == -1)
    {
        m_LightmapIndex = kNoLightmap;
        return;
    }
    // -1 has already returned, so this refuses -2 and below and 256 and up.
    if (index < 0 || index > 255)
    {
        ErrorString("Lightmap index must be less than 256");
        m_LightmapIndex = kNoLightmap;
        return;
    }
    m_LightmapIndex = static_cast<uint8_t>(index);
}

void BaseRenderer::UpdateCustomPropertiesHash()
{
    if (m_CustomProperties == nullptr)
    {
        m_CustomPropertiesHash = 0;
        return;
    }
    // Four bytes for each float; the block pointer is not part of the hash.
    m_CustomPropertiesHash = MurmurHash2A(m_CustomProperties->values, m_CustomProperties->valueCount * 4, kCustomPropertiesSeed);
}

void BaseRenderer::ApplyCustomProperties() const
{
    GfxDevice& device = GetGfxDevice();
    if (m_CustomProperties == nullptr || m_CustomProperties->block == nullptr)
        device.ClearPendingMaterialProperties();
    else
        device.SetMaterialProperties(*m_CustomProperties->block);
}
