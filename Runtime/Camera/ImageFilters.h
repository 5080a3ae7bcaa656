#pragma once
// Copies of one texture onto a render target through a material: Graphics::Blit with the engine's
// copy material (made once from the shader "Hidden/BlitCopy", hidden and not saved, hide flags
// 13), and Graphics::BlitMaterial with any material, all of its passes or one. Each pass draws a
// quad over the whole target under an orthographic unit-square projection; the device's world,
// view and projection matrices are restored afterwards. Main thread.
//
// No destination means the screen: the device's back buffer, on the viewport the caller set.

#include <vector>

#include "Runtime/Core/Behaviours/RenderObjectCallbacks.h"
#include "Runtime/Core/Memory/STLAllocator.h"

namespace Varav
{
class Material;
}
class RenderTexture;
struct Vector2f;
class Texture;

namespace Graphics
{
// Null when "Hidden/BlitCopy" cannot be found (no shader table loaded): nothing is drawn then.
Varav::Material* GetBlitCopyMaterial();
void Blit(Texture* source, RenderTexture* destination);
// pass -1 draws every pass; a pass outside the material's logs "Invalid pass number for Graphics.Blit".
void BlitMaterial(Texture* source, RenderTexture* destination, Varav::Material* material, int pass, bool setTarget);
// Each pass draws the quad with texture unit k sampling offsets[k] texels away (up to eight
// taps), the first offset also handed to the material as "_BlurOffsets".
void BlitMultiTap(Texture* source, RenderTexture* destination, Varav::Material* material, int count, const Vector2f* offsets);
// The quad over the unit square at z 0.1, with v running from 1 at the bottom when flipped.
void DrawBlitQuad(bool flip);
}

// A temporary of the current camera's pixel size (halved across or down when asked) from the pool:
// with a depth buffer when asked, in the device's HDR or default format, sRGB in linear colour
// unless HDR.
RenderTexture* GetTemporaryImageFilterTexture(bool depth, bool hdr, bool linear, int antiAliasing, bool halfWidth = false,
                                              bool halfHeight = false);

// A post-processing step a behaviour on the camera's game object gives the camera.
struct ImageFilter
{
    Varav::Component* behaviour;
    ImageFilterFunction function;
    bool transformsToLDR;
    bool afterOpaque;
};

// The image filters of one camera. While filters exist the camera renders into a temporary
// texture (the first texture); the filters then run one after another, ping-ponging between
// temporary textures, and the last writes into the camera's real target. Filters marked
// after-opaque run between the opaque and the transparent queues. The temporaries live from
// Prepare to the end of the final run of the same camera render.
class ImageFilters
{
public:
    // In the order of the behaviours on the game object; a new filter after those of its index.
    void AddImageFilter(const ImageFilter& filter);
    // Every entry of that behaviour and function.
    void RemoveImageFilter(const Varav::Component& behaviour, ImageFilterFunction function);
    bool IsEmpty() const { return m_AfterOpaque.empty() && m_Final.empty(); }

    void Prepare(bool needsIntermediate, bool hdr, int antiAliasing);
    RenderTexture* GetFirstTexture() const { return m_FirstTexture; }
    RenderTexture* GetFinalTexture() const { return m_FinalTexture; }
    RenderTexture* GetStageTexture(bool needsIntermediate, bool directToBackBuffer) const;
    // destination null is the back buffer.
    void Render(RenderTexture* destination, bool needsIntermediate, bool afterOpaque, bool directToBackBuffer, bool hdr);

private:
    typedef std::vector<ImageFilter, stl_allocator<ImageFilter, kMemRenderer>> FilterList;
    void ReleaseTexture(RenderTexture*& texture);
    RenderTexture* SwitchToLDR(RenderTexture* spare);

    FilterList m_AfterOpaque;
    FilterList m_Final;
    RenderTexture* m_FirstTexture = nullptr;
    RenderTexture* m_SecondTexture = nullptr;
    RenderTexture* m_FinalTexture = nullptr;
};
