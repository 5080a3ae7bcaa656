#pragma once
// Copies of one texture onto a render target through a material: Graphics::Blit with the engine's
// copy material (made once from the shader "Hidden/BlitCopy", hidden and not saved, hide flags
// 13), and Graphics::BlitMaterial with any material, all of its passes or one. Each pass draws a
// quad over the whole target under an orthographic unit-square projection; the device's world,
// view and projection matrices are restored afterwards. Main thread.
//
// No destination means the screen: the device's back buffer, on the viewport the caller set.

namespace Varav
{
class Material;
}
class RenderTexture;
class Texture;

namespace Graphics
{
// Null when "Hidden/BlitCopy" cannot be found (no shader table loaded): nothing is drawn then.
Varav::Material* GetBlitCopyMaterial();
void Blit(Texture* source, RenderTexture* destination);
// pass -1 draws every pass; a pass outside the material's logs "Invalid pass number for Graphics.Blit".
void BlitMaterial(Texture* source, RenderTexture* destination, Varav::Material* material, int pass, bool setTarget);
// The quad over the unit square at z 0.1, with v running from 1 at the bottom when flipped.
void DrawBlitQuad(bool flip);
}
