#pragma once
// Draws the interactive cloth on its game object from one dynamic vertex buffer, refilled when
// new simulation output waits or the shader asks for channels the buffer lacks. The cloth is
// simulated in world space, so it is drawn with an identity world matrix; its bounds follow the
// simulated vertices. While invisible it can hold a pause request on the cloth. Main thread only.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Geometry/AABB.h"

class VBO;
class Cloth;

class ClothRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(ClothRenderer, Renderer, 161)
public:
    ClothRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~ClothRenderer() override;

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void BecameVisible() override;
    void BecameInvisible() override;
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    // Takes effect at the next change of visibility.
    void SetPauseWhenNotVisible(bool pause) { m_PauseWhenNotVisible = pause; }
    bool GetPauseWhenNotVisible() const { return m_PauseWhenNotVisible; }

    uint32_t GetChannelMask() const { return m_ChannelMask; }
    uint32_t GetMissingChannelMask() const { return m_MissingChannelMask; }
    const AABB& GetClothBounds() const { return m_ClothBounds; }
    VBO* GetVBO() const { return m_VBO; }

private:
    // The game object's interactive cloth, null without one.
    Cloth* FindCloth();
    void UpdateClothData(Cloth& cloth);
    void FillVertexBuffer(Cloth& cloth, uint32_t requested);

    VBO* m_VBO;
    uint32_t m_ChannelMask;
    uint32_t m_MissingChannelMask;
    AABB m_ClothBounds;
    bool m_PausedByVisibility;
    bool m_ClothBoundsDirty;
    bool m_PauseWhenNotVisible;
};
