#pragma once
// Draws one Sprite tinted by a colour through the device's shared dynamic vertex buffer, alone or
// merged with the neighbouring sprite renderers that the draw batcher queues into draws of at most
// 2048 indices. The sprite's texture is kept in the renderer's own shader properties ("_MainTex",
// "_MainTex_TexelSize"); its bounds come from the sprite and are always treated as non-uniformly
// scaled.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Modules/IAnimationBinding.h"
#include "Runtime/Textures/Sprite.h"

struct BatchItem;

// The sprite texture's properties as they go into the renderer's property block; the block's
// owner installs how they are written (and the hash recomputed).
struct SpriteTextureProperties
{
    int textureID;
    Vector4f texelSize;
};
typedef void (*SpritePropertiesWriter)(Renderer& renderer, int mainTexName, int texelSizeName, const SpriteTextureProperties& values);
void SetSpritePropertiesWriter(SpritePropertiesWriter writer);

class SpriteRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(SpriteRenderer, Renderer, 212)
public:
    enum { kMaxBatchIndices = 2048 };

    SpriteRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~SpriteRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void ResetFromSurroundings() override;
    void UpdateTransformInfo() override;
    void UpdateLocalBounds() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    void SetSprite(PPtr<Sprite> sprite);
    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    const ColorRGBAf& GetColor() const { return m_Color; }
    // The texture properties of the last sprite that resolved.
    const SpriteTextureProperties& GetTextureProperties() const { return m_TextureProperties; }

    // m_Color as one vertex colour, from sRGB to linear in a linear colour space.
    ColorRGBA32 GetVertexColor() const;
    static uint32_t GetSpriteChannelMask(uint32_t requestedMask);
    static void RenderBatch(const BatchItem* items, int count, const VertexChannelBindings& channels);
    // The material "Sprites-Default.mat" once graphics initialisation has finished.
    static int32_t GetDefaultSpriteMaterial();
    static void LookUpDefaultSpriteMaterial();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void RefreshSpriteProperties();

    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color;
    SpriteUserNode m_SpriteNode;
    SpriteTextureProperties m_TextureProperties;
};

// Animation of m_Sprite by reference curves (class 212, custom type 23).
class SpriteRendererAnimationBinding : public IAnimationBinding
{
public:
    enum { kCustomBindingType = 23 };
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const std::string& path, bool isReferenceCurve, uint32_t& attribute) const override;
    int BindValue(Object&, uint32_t, uint32_t& boundAttribute) const override
    {
        boundAttribute = 0;
        return Sprite::kClassID;
    }
    std::string SerializedPathToCurveAttribute(Object&, const char*) const override { return std::string(); }
    std::string CurveAttributeToSerializedPath(const BoundCurve&) const override { return std::string(); }
};

// Registers the class and gives the draw batcher the sprite renderer's batch draw. Its engine
// class record is installed when the program starts.
void RegisterSpriteRendererClass();

// Installs the class's engine registration record (Runtime/Core/Registration).
void InstallSpriteRendererRecord();
