/*
 * Keeps the scene's lights in an intrusive linked list and turns an object's light indices into
 * the data and shader state that light it. Light indices are first ranked by importance at the
 * object's centre, then packed by ComputeVertexLights or ComputeForwardLights into a block
 * appended to a byte buffer. The Setup functions later send such lights to the device as shader
 * parameters, keywords or fixed-function lights. The blocks hold raw pointers into the
 * ActiveLights array, so that array must neither be resized nor destroyed while a block is in use.
 */
#include "Runtime/Camera/LightManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
LightManager* gLightManager = nullptr;
}

LightManager::LightManager()
{
    // An empty list is the sentinel linked to itself, so linking and unlinking at either end need
    // no null checks.
    m_Sentinel.prev = m_Sentinel.next = &m_Sentinel;
}

// The lights are not deleted here. Their links are nulled so that none keeps pointing at a
// neighbour or at the sentinel that is going away.
LightManager::~LightManager()
{
    while (m_Sentinel.next != &m_Sentinel)
    {
        LightListElement* e = m_Sentinel.next;
        m_Sentinel.next = e->next;
        e->prev = e->next = nullptr;
    }
}

void LightManager::Unlink(Light& light)
{
    LightListElement& e = light.GetListElement();
    // A light outside the list has no neighbours to patch, so unlinking twice does nothing.
    if (!e.IsLinked())
        return;
    e.prev->next = e.next;
    e.next->prev = e.prev;
    e.prev = e.next = nullptr;
}

void LightManager::AddLight(Light& light)
{
    // Unlinking first means a light that is added again moves to the end and never stands in the
    // list twice.
    Unlink(light);
    LightListElement& e = light.GetListElement();
    e.prev = m_Sentinel.prev;
    e.next = &m_Sentinel;
    m_Sentinel.prev->next = &e;
    m_Sentinel.prev = &e;
}

// Appends to the vector without clearing it. A layer outside 0 to 31 adds nothing, since shifting
// a 32-bit value by it would be undefined.
void LightManager::CollectLightsForObject(std::vector<Light*>& out, int type, int layer) const
{
    if (layer < 0 || layer >= 32)
        return;
    const uint32_t bit = 1u << layer;
    ForEach([&](Light& light) {
        if (light.GetType() == type && (light.GetCullingMask() & bit) != 0)
            out.push_back(&light);
    });
}

int LightManager::CountLights() const
{
    int count = 0;
    ForEach([&](Light&) { ++count; });
    return count;
}

void CreateLightManager()
{
    if (gLightManager == nullptr)
        gLightManager = VARAV_NEW(LightManager, kMemRenderer)();
}

void DestroyLightManager()
{
    VARAV_DELETE(gLightManager, kMemRenderer);
    gLightManager = nullptr;
}

// Creates the manager on first use, also after DestroyLightManager; GetLightManagerPtr instead
// returns null while there is none.
LightManager& GetLightManager()
{
    CreateLightManager();
    return *gLightManager;
}

LightManager* GetLightManagerPtr()
{
    return gLightManager;
}

namespace
{
// Cancels the division by 2 * sqrt(pi) in SetSHShaderConstants: an ambient of 0.2 is stored as
// about 0.709 and reaches the shader's constant term as 0.2 again.
const float kSHAmbientScale = 3.5449078f;
const float kSHLightScale = 2.956793f;

int MaxVertexLights()
{
    return std::min(g_GraphicsCaps.maxLights, 8);
}

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The reference dies when the buffer reallocates, so any growth has to come before this call.
ForwardLightsBlock& BlockAt(dynamic_array<uint8_t>& buffer, size_t offset)
{
    return *reinterpret_cast<ForwardLightsBlock*>(buffer.data() + offset);
}
}

// Brightness is weighted luminance times intensity, attenuated by squared distance except for
// directional lights. The render mode then shifts it by 1000 to separate the modes: a white
// directional light of intensity 1 with shadows scores 16, as important 1016, as not important
// -984. The blending in ComputeForwardLights relies on this gap.
float CalculateLightImportance(const ActiveLight& active, const Vector3f& position)
{
    const Light& light = *active.light;
    const ColorRGBAf& c = light.GetColor();
    float importance = light.GetIntensity() * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
    if (active.lightType == kLightDirectionalType)
    {
        if (light.GetShadows() != 0)
            importance *= 16.0f;
    }
    else
        importance *= light.AttenuateApprox(SqrMagnitude(position - light.GetWorldPosition()));
    if (active.lightRenderMode == kLightRenderImportant)
        importance += 1000.0f;
    else if (active.lightRenderMode == kLightRenderNotImportant)
        importance -= 1000.0f;
    return importance;
}

// Replaces the output with the lights in falling importance. Each entry keeps the index into the
// active lights, not its place in the given list. The sort is not stable, so equal lights may come
// in either order.
void SortLightsByImportance(dynamic_array<LightImportance>& out, const int32_t* indices, int count, const ActiveLights& activeLights,
                            const Vector3f& position)
{
    out.resize_uninitialized(uint32_t(count));
    for (int i = 0; i < count; ++i)
        out[uint32_t(i)] = LightImportance{indices[i], CalculateLightImportance(activeLights.lights[uint32_t(indices[i])], position)};
    std::sort(out.begin(), out.end(), [](const LightImportance& a, const LightImportance& b) { return a.importance > b.importance; });
}

// Appends an int32 count followed by that many light pointers, the strongest first and at most
// eight.
void ComputeVertexLights(dynamic_array<uint8_t>& out, const int32_t* indices, int count, const ActiveLights& activeLights,
                         const VisibleNode& node)
{
    dynamic_array<LightImportance> sorted(kMemTempAlloc);
    SortLightsByImportance(sorted, indices, count, activeLights, node.worldAABB.m_Center);
    const int n = std::min(count, MaxVertexLights());
    const size_t offset = out.size();
    out.resize_uninitialized(uint32_t(offset + sizeof(int32_t) + sizeof(ActiveLight*) * size_t(n)));
    int32_t stored = n;
    // The pointers start four bytes after the block and may be misaligned, so count and pointers
    // are written with memcpy instead of through typed pointers.
    std::memcpy(out.data() + offset, &stored, sizeof(stored));
    for (int i = 0; i < n; ++i)
    {
        const ActiveLight* light = &activeLights.lights[uint32_t(sorted[uint32_t(i)].index)];
        std::memcpy(out.data() + offset + sizeof(int32_t) + sizeof(ActiveLight*) * size_t(i), &light, sizeof(light));
    }
}

// Adds one light to the nine coefficients per colour channel, treating it as a single direction
// seen from the object's centre. It accumulates, so the array must hold valid values beforehand.
void AddLightToSH(const VisibleNode& node, const ActiveLight& active, float sh[27], float weight)
{
    const Light& light = *active.light;
    Vector3f d;
    float intensity = light.GetIntensity();
    if (active.lightType == kLightDirectionalType)
        d = -light.GetWorldForward();
    else
    {
        const Vector3f v = light.GetWorldPosition() - node.worldAABB.m_Center;
        const float length = Magnitude(v);
        // A light practically at the centre has no usable direction; the zero vector avoids the
        // division and leaves just the basis terms that are constant.
        d = length > 1e-5f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
        const float scale = node.invScale != 0.0f ? 1.0f / node.invScale : 1.0f;
        // The squared half diagonal of the object at its world scale. An inverse scale of zero
        // counts as scale 1.
        const float s2 = SqrMagnitude(node.localAABB.m_Extent * scale);
        const float range2 = light.GetRange() * light.GetRange();
        // An object larger than the light's range is lit only in part, so the light is weakened:
        // range 5 and half diagonal 10 give 25 / 100, a quarter.
        if (s2 > range2)
            intensity *= range2 / s2;
        // The distance is never taken as less than the object's own radius, so a light inside a
        // big object does not light all of it at full strength.
        intensity *= light.AttenuateApprox(std::max(length * length, s2));
    }
    const ColorRGBAf c = GammaToActiveColorSpace(light.GetColor());
    const float k = intensity * 2.0f * weight * kSHLightScale;
    const float colour[3] = {c.r * k, c.g * k, c.b * k};
    const float x = d.x, y = d.y, z = d.z;
    // Order and signs must match SetSHShaderConstants, which negates the same terms again when it
    // packs them.
    const float basis[9] = {0.282095f,          -0.488603f * y,     0.488603f * z,
                            -0.488603f * x,     1.092548f * x * y,  -1.092548f * y * z,
                            0.946175f * (z * z - 1.0f / 3.0f), -1.092548f * x * z, 0.546274f * (x * x - y * y)};
    for (int b = 0; b < 9; ++b)
        for (int ch = 0; ch < 3; ++ch)
            sh[3 * b + ch] += colour[ch] * basis[b];
}

// Appends one block for the object. Walking the lights from strongest to weakest, it picks a main
// light, then additional lights up to the pixel budget, then up to four vertex lights, and folds
// the rest into the SH. The weakest additional and vertex lights get blend factors, so that lights
// changing rank do not pop.
void ComputeForwardLights(dynamic_array<uint8_t>& out, const int32_t* indices, int count, const ActiveLights& activeLights,
                          const VisibleNode& node, bool hasLightmap, bool dualLightmaps, bool vertexLitOnly, int pixelLightCount, bool noAddPass,
                          const ColorRGBAf& ambient)
{
    BaseRenderer& renderer = *node.renderer;
    const int layer = renderer.GetLayer();
    // A layer out of range gives an empty bit, which no culling mask matches.
    const uint32_t layerBit = layer >= 0 && layer < 32 ? 1u << layer : 0u;
    // Only a renderer component carries the probe fields; one-frame renderers never use probes.
    LightProbes* probes = renderer.GetRendererType() != kRendererIntermediate ? GetLevelLightProbes() : nullptr;
    Renderer* component = probes != nullptr && probes->GetTetrahedronCount() > 0 ? dynamic_cast<Renderer*>(&renderer) : nullptr;
    const bool useProbes = component != nullptr && component->GetUseLightProbes();

    int n = count;
    if (!vertexLitOnly)
    {
        // Off-screen lights stand at the end of the active lights, so with ascending indices the
        // first one found ends the usable part. Vertex-lit objects keep them all.
        n = 0;
        while (n < count && !activeLights.lights[uint32_t(indices[n])].isOffscreenVertexLight)
            ++n;
    }
    dynamic_array<LightImportance> sorted(kMemTempAlloc);
    SortLightsByImportance(sorted, indices, n, activeLights, node.worldAABB.m_Center);

    // One pointer more than there are lights, because a fading additional light can also be listed
    // as a vertex light.
    const size_t offset = out.size();
    // Room for every light of the list: no pointer into the buffer moves while the block is built.
    out.resize_uninitialized(uint32_t(offset + sizeof(ForwardLightsBlock) + sizeof(ActiveLight*) * size_t(n + 1)));
    ForwardLightsBlock& block = BlockAt(out, offset);
    std::memset(block.sh, 0, sizeof(block.sh));
    block.mainLight = nullptr;
    block.addLightCount = block.vertexLightCount = 0;
    block.lastAddLightBlend = block.lastVertexLightBlend = 1.0f;
    const ActiveLight** lights = reinterpret_cast<const ActiveLight**>(&block + 1);

    if (vertexLitOnly)
    {
        // This path returns with zero SH, no ambient and no main light; the block carries just the
        // strongest lights.
        block.vertexLightCount = std::min(n, MaxVertexLights());
        for (int i = 0; i < block.vertexLightCount; ++i)
            lights[i] = &activeLights.lights[uint32_t(sorted[uint32_t(i)].index)];
        out.resize_uninitialized(uint32_t(offset + block.GetSize()));
        return;
    }

    if (activeLights.hasMainLight)
    {
        // Slot 0 is taken without consulting the object's indices, so the culling mask has to be
        // tested here. A light with a cookie is passed over, but the loop below can still make it
        // an additional light.
        const ActiveLight& main = activeLights.lights[0];
        if ((main.cullingMask & layerBit) != 0 && !main.hasCookie &&
            !(useProbes && !dualLightmaps && main.lightmappingForRender == kLightmappingAuto))
            block.mainLight = &main;
    }
    // Assigned, not added, so this must come before any AddLightToSH call and before the probes.
    block.sh[0] = ambient.r * kSHAmbientScale;
    block.sh[1] = ambient.g * kSHAmbientScale;
    block.sh[2] = ambient.b * kSHAmbientScale;

    // Additional lights go to the front of the pointer list, vertex lights to a side list first.
    const ActiveLight* vertexLights[5];
    int lastPixel = -1;
    for (int s = 0; s < n; ++s)
    {
        const int j = sorted[uint32_t(s)].index;
        const ActiveLight& light = activeLights.lights[uint32_t(j)];
        const int mode = light.lightRenderMode;
        const bool realtimeOnLightmapped = hasLightmap && light.lightmappingForRender == kLightmappingRealtimeOnly;
        if (j == 0 && block.mainLight != nullptr && !realtimeOnLightmapped)
            continue;
        if (block.mainLight == nullptr && light.lightType == kLightDirectionalType && mode != kLightRenderNotImportant && !light.hasCookie &&
            !realtimeOnLightmapped)
        {
            block.mainLight = &light;
            continue;
        }
        // Important lights ignore the budget yet count towards it. With a budget of 2 and three
        // important lights, all three are additional lights and no automatic one follows.
        const bool pixel = mode == kLightRenderImportant || (mode == kLightRenderAuto && block.addLightCount < pixelLightCount);
        if (pixel && !noAddPass)
        {
            lights[block.addLightCount++] = &light;
            // Remembers the automatic light that fills the budget, as a place in the sorted list;
            // it is the one that may fade. An important light is never faded.
            if (block.addLightCount == pixelLightCount && mode != kLightRenderImportant)
                lastPixel = s;
            continue;
        }
        // On a lightmapped object, lights that got no pass of their own are dropped, so neither
        // vertex lights nor SH receive them.
        if (hasLightmap)
            continue;
        // Vertex lights are sent as positions, which a directional light lacks. It goes to the SH,
        // as do lights beyond the fourth.
        if (light.lightType == kLightDirectionalType || block.vertexLightCount == 4)
            AddLightToSH(node, light, block.sh, 1.0f);
        else
            vertexLights[block.vertexLightCount++] = &light;
    }

    // Counted before a fading light joins the vertex list below.
    const int total = block.addLightCount + block.vertexLightCount;
    int v = total - 1;
    // Fading compares the light with both its neighbours in the sorted list, so it needs one on
    // each side.
    if (lastPixel >= 1 && lastPixel < n - 1)
    {
        const float d = sorted[uint32_t(lastPixel - 1)].importance - sorted[uint32_t(lastPixel + 1)].importance;
        // A gap of 1000 or more normally means the neighbours differ in render mode; then the
        // light keeps its full weight.
        if (d < 1000.0f)
        {
            // The weight is the light's place between its neighbours: importances 5, 3 and 1 give
            // 2 / 4, about 0.5. It falls to 0 as the light nears the next one, so their exchange
            // goes unseen. The small addend prevents division by zero.
            const float f = Clamp01((sorted[uint32_t(lastPixel)].importance - sorted[uint32_t(lastPixel + 1)].importance) / (d + 0.001f));
            block.lastAddLightBlend = f;
            if (!hasLightmap)
            {
                const ActiveLight& faded = activeLights.lights[uint32_t(sorted[uint32_t(lastPixel)].index)];
                // The SH takes the share that the additional pass gives up, so the total stays
                // about the same.
                if (faded.lightType == kLightDirectionalType)
                    AddLightToSH(node, faded, block.sh, 1.0f - f);
                else
                {
                    // The faded pixel light also lights per vertex by the rest of its weight.
                    for (int i = block.vertexLightCount; i > 0; --i)
                        vertexLights[i] = vertexLights[i - 1];
                    vertexLights[0] = lights[block.addLightCount - 1];
                    // The array has a fifth place only for this shift. When it fills, the weakest
                    // vertex light drops out and the blend moves to the one before it.
                    if (++block.vertexLightCount == 5)
                    {
                        block.vertexLightCount = 4;
                        v = total - 2;
                    }
                }
            }
        }
    }
    if (block.vertexLightCount >= 1)
    {
        block.lastVertexLightBlend = 1.0f;
        // The same neighbour rule as for the additional light, applied to the end of the vertex
        // lights.
        if (v >= 1 && v < n - 1)
        {
            const float d = sorted[uint32_t(v - 1)].importance - sorted[uint32_t(v + 1)].importance;
            if (d < 1000.0f)
                block.lastVertexLightBlend = Clamp01((sorted[uint32_t(v)].importance - sorted[uint32_t(v + 1)].importance) / (d + 0.001f));
        }
    }
    // Copied only now, because the vertex lights start right behind the additional ones and both
    // counts have just become final.
    for (int i = 0; i < block.vertexLightCount; ++i)
        lights[block.addLightCount + i] = vertexLights[i];

    if (useProbes)
    {
        // Probe light is added on top of the ambient and the lights already in the SH.
        const Vector3f position = component->GetLightProbeInterpolationPosition(node.worldAABB.m_Center);
        float coefficients[kLightProbeCoefficientCount];
        float weights[4];
        float t = 0.0f;
        int hint = -1;
        probes->GetInterpolatedLightProbe(position, component, coefficients, hint, weights, t);
        for (int i = 0; i < kLightProbeCoefficientCount; ++i)
            block.sh[i] += coefficients[i];
    }
    // Gives back the pointer room that was not used; the buffer then ends with this block.
    out.resize_uninitialized(uint32_t(offset + block.GetSize()));
}

// Packs the coefficients into seven vectors. The red, green and blue parameters must be
// consecutive, since the channel is added to the first one's index.
void SetSHShaderConstants(const float sh[27])
{
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const float s = std::sqrt(3.14159265f);
    const float k1 = std::sqrt(3.0f) / (3.0f * s);
    const float k2 = std::sqrt(5.0f) / (16.0f * s);
    const float k3 = std::sqrt(15.0f) / (8.0f * s);
    const float k4 = 3.0f * std::sqrt(5.0f) / (16.0f * s);
    const float k5 = std::sqrt(15.0f) / (16.0f * s);
    for (int c = 0; c < 3; ++c)
    {
        auto at = [&](int k) { return sh[3 * k + c]; };
        // Coefficient 6 belongs to z * z - 1/3. Its constant part is subtracted here, and its z *
        // z part goes into the next vector with k4, which is three times k2.
        values.SetVectorParam(kShaderVecSHAr + c, Vector4f(-k1 * at(3), -k1 * at(1), k1 * at(2), at(0) / (2.0f * s) - k2 * at(6)));
        values.SetVectorParam(kShaderVecSHBr + c, Vector4f(k3 * at(4), -k3 * at(5), k4 * at(6), -k3 * at(7)));
    }
    values.SetVectorParam(kShaderVecSHC, Vector4f(k5 * sh[24], k5 * sh[25], k5 * sh[26], 1.0f));
}

// Sends the SH, up to four vertex lights and the main light of a block built by
// ComputeForwardLights.
void SetupForwardBaseLights(const ForwardLightsBlock& block)
{
    SetSHShaderConstants(block.sh);
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    const int count = std::min(block.vertexLightCount, 4);
    const ActiveLight* const* vertexLights = block.GetLights() + block.addLightCount;
    // Positions are stored by component, one vector for all four x values and so on. Unused slots
    // stay at the origin with black colour.
    Vector4f x(0, 0, 0, 0), y(0, 0, 0, 0), z(0, 0, 0, 0), atten(1, 1, 1, 1);
    for (int i = 0; i < 4; ++i)
    {
        Vector4f colour(0, 0, 0, 0);
        if (i < count)
        {
            const Light& light = *vertexLights[i]->light;
            const ColorRGBAf c = GammaToActiveColorSpace(light.GetColor());
            float k = 2.0f * light.GetIntensity();
            // The two blends are exclusive: a lastAddLightBlend of 0.3 scales the first vertex
            // light by 0.7, and lastVertexLightBlend counts only when the other is exactly 1.
            if (block.lastAddLightBlend != 1.0f)
            {
                if (i == 0)
                    k *= 1.0f - block.lastAddLightBlend;
            }
            else if (i == count - 1)
                k *= block.lastVertexLightBlend;
            colour = Vector4f(c.r * k, c.g * k, c.b * k, c.a * k);
            const Vector3f& p = light.GetWorldPosition();
            x[i] = p.x, y[i] = p.y, z[i] = p.z;
            atten[i] = light.GetQuadAttenuation();
        }
        // Unused slots are written as black too, or they would keep the colours of an object drawn
        // before. With no vertex lights at all, the disabled keyword takes the place of these
        // writes.
        if (count > 0)
            values.SetVectorParam(kShaderVecLightColor0 + i, colour);
    }
    static const int vertexLightKeyword = GetShaderKeywordIndex("VERTEXLIGHT_ON");
    if (count > 0)
    {
        values.SetVectorParam(kShaderVec4LightPosX0, x);
        values.SetVectorParam(kShaderVec4LightPosY0, y);
        values.SetVectorParam(kShaderVec4LightPosZ0, z);
        values.SetVectorParam(kShaderVec4LightAtten0, atten);
        GlobalShaderKeywords.Enable(vertexLightKeyword);
    }
    else
        GlobalShaderKeywords.Disable(vertexLightKeyword);

    // Without a main light just its colour is set, to black; position, matrix and light keyword
    // keep their former values.
    if (block.mainLight != nullptr)
    {
        const Light& light = *block.mainLight->light;
        const Vector3f from = -light.GetWorldForward();
        // A w of 0 marks a direction towards the light, while SetupForwardAddLight uses 1 for a
        // position.
        values.SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(from.x, from.y, from.z, 0.0f));
        light.CalculateLightMatrix(light.GetWorldToLocalMatrix(), values.GetWritableMatrixParam(kShaderMatLightMatrix0));
        light.SetLightKeyword();
        light.SetShaderColorAndCookie(1.0f);
    }
    else
        values.SetVectorParam(kShaderVecLightColor0Forward, Vector4f(0, 0, 0, 0));
}

// The multiplier scales the light's colour, which is how a fading light is dimmed.
void SetupForwardAddLight(const ActiveLight& active, float multiplier)
{
    const Light& light = *active.light;
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    if (active.lightType == kLightDirectionalType)
    {
        const Vector3f from = -light.GetWorldForward();
        values.SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(from.x, from.y, from.z, 0.0f));
    }
    else
    {
        const Vector3f& p = light.GetWorldPosition();
        values.SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(p.x, p.y, p.z, 1.0f));
    }
    light.CalculateLightMatrix(light.GetWorldToLocalMatrix(), values.GetWritableMatrixParam(kShaderMatLightMatrix0));
    light.SetLightKeyword();
    light.SetShaderColorAndCookie(multiplier);
}

void SetupFixedFunctionLights(int count, const ActiveLight* const* lights)
{
    GfxDevice& device = GetGfxDevice();
    // Lights beyond the device's limit are dropped from the end of the list. A negative count sets
    // none.
    const int n = std::min(count, g_GraphicsCaps.maxLights);
    for (int i = 0; i < n; ++i)
        lights[i]->light->SetupVertexLight(i, lights[i]->visibilityFade);
    device.DisableLights(std::max(n, 0));
}

void SetupVertexLights(const std::vector<Light*>& lights)
{
    GfxDevice& device = GetGfxDevice();
    const RenderSettings* settings = GetRenderSettingsPtr();
    // Without render settings a dark grey ambient of 0.2 is used. Colour is halved for the device,
    // alpha is not.
    const ColorRGBAf a = GammaToActiveColorSpace(settings != nullptr ? settings->GetAmbientLight() : ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));
    const float ambient[4] = {a.r * 0.5f, a.g * 0.5f, a.b * 0.5f, a.a};
    device.SetAmbient(ambient);
    int k = 0;
    // Null entries take no slot, so the lights set are numbered without gaps and k ends as their
    // count.
    for (Light* light : lights)
        if (light != nullptr)
            light->SetupVertexLight(k++, 1.0f);
    device.DisableLights(k);
}

// Scales a rectangle of 0 to 1 to pixels. For a view 800 wide at x 100, x 0.25 and width 0.5 give
// 200 and 400; unless relative, the view's origin moves x to 300. The flip comes last, as it works
// on whole pixels.
void SetLightScissorRect(const Rectf& rect, const Rectf& viewRect, bool relative, GfxDevice& device)
{
    Rectf pixels(rect.x * viewRect.width, rect.y * viewRect.height, rect.width * viewRect.width, rect.height * viewRect.height);
    if (!relative)
    {
        pixels.x += viewRect.x;
        pixels.y += viewRect.y;
    }
    const RectInt r = FlipRectForRenderTarget(device, RoundRectToPixels(pixels));
    device.SetScissorRect(r.x, r.y, r.width, r.height);
}

void SetOrDisableScissor(int enable, const int rect[4], GfxDevice& device)
{
    // Only the value 1 enables the scissor; for any other the rectangle is not read.
    if (enable == 1)
        device.SetScissorRect(rect[0], rect[1], rect[2], rect[3]);
    else
        device.DisableScissor();
}
