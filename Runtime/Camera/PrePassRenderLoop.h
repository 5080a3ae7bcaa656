#pragma once
// The deferred-lighting path's stencil classes. Its base pass writes, for every pixel it draws, a
// class that lets each light volume skip pixels without shader work: drawn (128), neither
// lightmapped nor probe-lit (64), beyond the shadow distance (32), and one bit (8, 4, 2, 1) for
// each of the first four layers some light does not light. Bit 16 is never written by the base
// pass (its write mask is 0xEF): the lighting pass keeps its light-volume mark there.

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Camera/CameraRenderLoop.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class LightManager;
class MinMaxAABB;
class Object;
class RenderTexture;
struct ActiveLight;
struct ActiveLights;
struct VertexChannelBindings;

enum
{
    kPrePassStencilDrawn = 128,
    kPrePassStencilNotLightmapped = 64,
    kPrePassStencilBeyondShadows = 32,
    kPrePassStencilLightVolume = 16,
    kPrePassBaseStencilWriteMask = 0xEF
};

// Word 0 the mask it was built for, words 1-32 the stencil bit of layers 0-31 (-1 for none), word
// 33 the number of layers in the mask.
struct LightLayerStencilMap
{
    int32_t words[34];
    int BitOfLayer(int layer) const { return layer >= 0 && layer < 32 ? words[1 + layer] : -1; }
};

// The layers that some registered light with a culling mask does not light: the complement of the
// AND of those masks (0 without such a light).
uint32_t PrePassExcludedLayers(const LightManager& lights);
// Walking layers 0..31, the first four of the mask get bits 3, 2, 1 and 0; later ones count but
// get none.
void BuildLightLayerStencilMap(LightLayerStencilMap& map, uint32_t excludedLayers);
// The stencil bits a light with this culling mask must not light.
int PrePassLightLayerBits(const LightLayerStencilMap& map, uint32_t cullingMask);
// The class the base pass writes for an object.
int PrePassBaseStencilValue(bool lightmapped, bool probeLit, bool inShadowRange, int layer, const LightLayerStencilMap& map);
// False when the object's bounds lie entirely beyond the shadow distance along the view.
bool PrePassInShadowRange(float shadowDistance, float distanceAlongView, const Matrix4x4f& worldToCamera, const Vector3f& extents);
// Replace on every drawn pixel, both faces, with the base pass's write mask.
GfxStencilState PrePassBaseStencilState();

// The base and final passes' order: sorting layer, sorting order, queue, lightmap, static batch
// (larger first), material, then nearest first.
struct PrePassEntryLess
{
    bool operator()(const RenderQueueEntry& a, const RenderQueueEntry& b) const;
};

// The loop itself. It draws the opaque queue of a camera whose path is deferred lighting: the base
// pass (normals, depth and the stencil classes), one light volume per visible light into the light
// buffer, then the final pass that combines each object's material with the light. Entries whose
// shader has no deferred subshader come back in leftovers for the forward loop. The textures it
// makes are the camera's temporaries, given back when the camera has rendered.

void DoPrePassRenderLoop(CameraRenderLoop& renderLoop, dynamic_array<RenderQueueEntry>& queue, dynamic_array<RenderQueueEntry>& leftovers,
                         RenderTexture*& depthTextureOut, RenderTexture*& depthNormalsTextureOut, RenderTexture*& mainShadowTextureOut,
                         const ActiveLights& activeLights, bool linear, bool& depthHasOwnBufferOut);

// The main directional light's shadows collected into screen space for the lighting pass, or null
// for none: the light is then drawn unshadowed. The shadow map covers the receivers' bounds and is
// gathered from the camera's depth texture, which the caller has set as "_CameraDepthTexture".
// Leaves the receiver values and "_ShadowMapTexture" set for the collected texture; the render
// target and the camera's matrices are the caller's to set again.
RenderTexture* CollectPrePassMainLightShadows(CameraRenderLoop& renderLoop, const ActiveLight& light, const MinMaxAABB& receivers);

// The mesh that bounds a light volume of this name ("icosphere.fbx", "icosahedron.fbx",
// "pyramid.fbx"), from the built-in resources; null when missing.
Object* GetPrePassLightVolumeMesh(const char* name);
// The mesh module draws a light volume's every submesh at once (null: no volume is drawn).
typedef void (*LightVolumeMeshDrawer)(Object& mesh, const Matrix4x4f& matrix, const VertexChannelBindings& channels);
void SetLightVolumeMeshDrawer(LightVolumeMeshDrawer drawer);

// The volume a light is drawn with: 0 a screen quad (directional lights and lights that hold both
// clip planes), 1 the pyramid, 2 the coarse sphere, 3 the fine sphere (a point light taller than
// a quarter of the screen).
int ChoosePrePassLightGeometry(const ActiveLight& light, bool asQuad);

// The queue drawn into the depth textures the deferred path made (nothing without them):
// leftovers after the opaque pass, the transparent queue after its pass.
class Camera;
void RenderQueueIntoDepthTextures(Camera& camera, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                                  const dynamic_array<RenderQueueEntry>& queue, bool depthHasOwnBuffer, bool afterOpaqueLeftovers, bool restoreTarget);

// The light buffer's format and the colour it starts with: the device's HDR format starting black
// (lights add), else 8 bits starting white (lights multiply in 2^-light).
int PrePassLightBufferFormat(bool hdr);
ColorRGBAf PrePassLightBufferStart(bool hdr);

// What a light's draw sets over its pass: the volume's culling, depth test and stencil class.
struct PrePassLightStates
{
    const GfxBlendState* blend = nullptr;
    GfxRasterState raster;
    GfxDepthState depth;
    GfxStencilState stencil;
    int stencilRef = 0;
};
// A spot or point light that holds neither clip plane and is not lightmapped first marks the pixels
// inside its volume (bit 16), so that its light pass touches only those.
bool PrePassLightNeedsMarking(const ActiveLight& light, int mode);
// The states of one light pass: pass 0, or pass 1 of a twice-drawn lightmapped light, with the
// class value it lights; mode is the light's lightmapping for render.
PrePassLightStates PrePassLightPassStates(const ActiveLight& light, int mode, int layerBits, int pass, int classValue, bool marking);

// The render-loop hook of the deferred path, over both queues.
void InstallPrePassRenderLoop(CameraRenderLoopHooks& hooks);
