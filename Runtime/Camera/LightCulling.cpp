/*
 * Builds for one camera the list of lights that matter to it, then picks from that list the lights
 * that reach one object. CullLights sorts the light manager's lights by comparing a sphere around
 * each local light with the culling planes, lets occlusion thin out those in view, and appends
 * entries to ActiveLights with the main directional light first. Local entries gain a screen
 * rectangle, a world box and a shadow-range flag on the way in. FindObjectLightIndices returns
 * positions in that list, so they hold only until the list is changed or cleared.
 */
#include "Runtime/Camera/LightCulling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/OcclusionKit/OcclusionKit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Geometry/Plane.h"
#include "Runtime/Core/Geometry/PolygonClipping.h"
#include "Runtime/Core/Geometry/Sphere.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
// A spot or point light on its way through culling. The records live in temporary arrays inside
// CullLights and borrow the light from the manager's list.
struct LocalLight
{
    Light* light;
    Vector3f center;
    // A point light's range, or a spot light's range times its cone's secant, so that the sphere
    // around the apex reaches the rim of the cone's base.
    float radius;
    // 1 for a light whose sphere reaches into the view, falling towards 0 as the light's distance
    // outside the planes nears twice the radius.
    float fade;
};

const float kInfinity = std::numeric_limits<float>::infinity();

// Gives a LightmappingMode value. A light that has not actually been baked counts as realtime
// whatever mode it is set to, and an area light always counts as baked only.
int LightmappingForRender(const Light& light)
{
    if (light.GetType() == kLightArea)
        return 2;
    return light.GetActuallyLightmapped() ? light.GetLightmappingMode() : 0;
}

// Ranks directional lights for the choice of main light by intensity times luminance. A white
// light of intensity 1 scores 1, or 16 with shadows, so a light without shadows must be more than
// sixteen times as bright to beat a shadowed one.
float DirectionalImportance(const Light& light)
{
    // Zero rules a light out as main light, because CullLights accepts only scores above zero.
    if (light.GetRenderMode() == kLightRenderNotImportant || light.GetType() == kLightArea ||
        (light.GetActuallyLightmapped() && light.GetLightmappingMode() == kLightmappingBakedOnly))
        return 0.0f;
    const ColorRGBAf& c = light.GetColor();
    float importance = light.GetIntensity() * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
    if (light.GetShadows() != 0)
        importance *= 16.0f;
    return importance;
}

// Entries come from push_back_uninitialized and hold garbage at first. This sets the fields shared
// by all light types; the two callers must set all the others, so a new field of ActiveLight needs
// a value here or in both of them.
void FillCommon(ActiveLight& out, Light& light)
{
    out.light = &light;
    out.shadowData = nullptr;
    out.lightmappingForRender = LightmappingForRender(light);
    out.cullingMask = light.GetCullingMask();
    out.intersectsNear = false;
    out.intersectsFar = false;
    out.hasCookie = light.GetCookie() != nullptr;
    out.lightRenderMode = light.GetRenderMode();
    out.lightType = light.GetType();
}

void AddActiveDirectionalLight(ActiveLights& out, Light& light)
{
    ActiveLight& a = out.lights.push_back_uninitialized();
    FillCommon(a, light);
    a.insideShadowRange = true;
    a.visible = true;
    // A directional light has no position or reach, so its box is endless and its rectangle covers
    // the whole screen.
    a.boundingBox = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(kInfinity, kInfinity, kInfinity));
    a.screenRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    a.isOffscreenVertexLight = false;
    a.visibilityFade = 1.0f;
}

// The spot light's apex, then its four base corners going round.
void SpotPyramid(const Light& light, const Matrix4x4f& localToWorld, Vector3f points[5])
{
    const float range = light.GetRange();
    // Dividing by the cotangent multiplies by the tangent of the half angle, giving half the width
    // of the base. With range 10 and a 90 degree cone the cotangent is 1 and the base reaches 10
    // to each side. The matrix must carry no scale, or the axes would stretch this.
    const float s = range / light.GetCotanHalfSpotAngle();
    const Vector3f position = localToWorld.GetPosition();
    const Vector3f right = localToWorld.GetAxisX() * s;
    const Vector3f up = localToWorld.GetAxisY() * s;
    const Vector3f base = position + localToWorld.GetAxisZ() * range;
    points[0] = position;
    points[1] = base + right + up;
    points[2] = base + right - up;
    points[3] = base - right - up;
    points[4] = base - right + up;
}

// What stays the same for all local lights of one CullLights call. It refers to the shadow data
// rather than copying it, so that data must outlive it.
struct CullContext
{
    const ShadowCullData& shadow;
    // Passes through the camera position and faces along the view direction, so the distance of a
    // point to it is the point's view depth.
    Plane eye;
    bool shadowsPossible;
    // The near and far limits lie slightly inside the real clip distances, so a light that just
    // touches a clip plane is counted as crossing it.
    float nearLimit;
    float farLimit;
    float cameraFar;
};

void AddActiveLocalLight(ActiveLights& out, const CullContext& context, const LocalLight& local, const Rectf& rect, bool visible)
{
    Light& light = *local.light;
    ActiveLight& a = out.lights.push_back_uninitialized();
    FillCommon(a, light);
    a.visible = visible;
    a.isOffscreenVertexLight = !visible;
    a.visibilityFade = local.fade;
    a.screenRect = rect;
    const float c = context.eye.GetDistanceToPoint(local.center);
    float minDepth;
    if (light.GetType() == kLightSpot)
    {
        Vector3f points[5];
        SpotPyramid(light, light.GetLocalToWorldMatrix(), points);
        float lo = kInfinity, hi = -kInfinity;
        MinMaxAABB box;
        for (const Vector3f& p : points)
        {
            const float depth = context.eye.GetDistanceToPoint(p);
            lo = std::min(lo, depth);
            hi = std::max(hi, depth);
            box.Encapsulate(p);
        }
        a.intersectsNear = lo <= context.nearLimit;
        a.intersectsFar = context.farLimit <= hi;
        // Both values are lower bounds on the light's depth, so the larger is the tighter one. A
        // spot light at depth 20 with radius 12, pointing away from the camera, gets 20 from its
        // pyramid where the sphere alone would give 8.
        minDepth = std::max(lo, c - local.radius);
        // A light wholly beyond the far plane keeps its entry in the list but is marked as not
        // visible, with an empty rectangle.
        if (context.cameraFar < minDepth)
        {
            a.visible = false;
            a.screenRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        }
        a.boundingBox = box.ToAABB();
    }
    else
    {
        minDepth = c - local.radius;
        a.intersectsNear = c - 1.27f * local.radius <= context.nearLimit;
        a.intersectsFar = context.farLimit <= c + 1.27f * local.radius;
        a.boundingBox = AABB(local.center, Vector3f(local.radius, local.radius, local.radius));
    }

    const ShadowCullData& shadow = context.shadow;
    // The cheapest test comes first: a light whose nearest depth is at or beyond the shadow
    // distance cannot take part in shadows.
    if (shadow.shadowDistance <= minDepth)
        a.insideShadowRange = false;
    else
    {
        a.insideShadowRange = context.shadowsPossible;
        if (context.shadowsPossible && shadow.useSphereCulling)
        {
            // Two spheres are apart when the distance between their centres exceeds the sum of
            // their radii. Squares are compared to save the root: radii 5 and 20 give 625, so
            // centres 26 apart (676) fail. Only lights that pass go on to the box test.
            const float reach = local.radius + shadow.shadowCullRadius;
            if (reach * reach < SqrMagnitude(local.center - shadow.shadowCullCenter))
                a.insideShadowRange = false;
            else if (!IsInShadowRange(shadow, a.boundingBox))
                a.insideShadowRange = false;
        }
    }
    // A light baked in automatic mode is needed only for its shadows.
    if (a.lightmappingForRender == kLightmappingAuto && !a.insideShadowRange)
    {
        a.visible = false;
        a.screenRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

void CullLocalLights(ActiveLights& out, const CullContext& context, const dynamic_array<LocalLight>& visible,
                     dynamic_array<LocalLight>& offscreen)
{
    const Matrix4x4f& worldToClip = context.shadow.cameraWorldToClip;
    // The visible pass must come before the off-screen pass of the same type, since it may append
    // lights to the off-screen list.
    for (int type : {int(kLightSpot), int(kLightPoint)})
    {
        int& visibleCount = type == kLightSpot ? out.numSpotLights : out.numPointLights;
        int& offscreenCount = type == kLightSpot ? out.numOffScreenSpotLights : out.numOffScreenPointLights;
        for (const LocalLight& local : visible)
        {
            if (local.light->GetType() != type)
                continue;
            Rectf rect;
            // The sphere test is coarse, so a light can pass it and still have nothing left in
            // front of the near plane. Such a light is kept as an off-screen light at full
            // strength instead of being lost.
            if (!CalculateLightScreenRect(worldToClip, *local.light, local.light->GetLocalToWorldMatrix(), rect))
            {
                LocalLight moved = local;
                moved.fade = 1.0f;
                offscreen.push_back(moved);
                continue;
            }
            // A light seen edge-on or too small to cover anything is dropped altogether and does
            // not become an off-screen light.
            if (rect.width <= 1e-5f || rect.height <= 1e-5f)
                continue;
            AddActiveLocalLight(out, context, local, rect, true);
            // This counts entries, not lights that end up visible: AddActiveLocalLight may have
            // cleared the visible flag, but the entry is still in the list.
            ++visibleCount;
        }
        for (const LocalLight& local : offscreen)
        {
            if (local.light->GetType() != type)
                continue;
            AddActiveLocalLight(out, context, local, Rectf(0.0f, 0.0f, 0.0f, 0.0f), false);
            ++offscreenCount;
        }
    }
}

// Off-screen lights are not tested: they light by vertex or SH what is nearly in view. A light
// whose box the kit hides is dropped; the kit's sphere query over the rest keeps those it names,
// in their own order whatever order the kit answers in.
void CullLocalLightsOcclusion(OcclusionKit::Query* query, dynamic_array<LocalLight>& visible)
{
    IOcclusionKit& kit = GetOcclusionKit();
    // The survivors are packed to the front in place. The write index never passes the read index,
    // so no light is overwritten before it has been looked at.
    uint32_t kept = 0;
    for (const LocalLight& local : visible)
    {
        const Vector3f extent(local.radius, local.radius, local.radius);
        if (kit.IsBoxVisible(query, local.center - extent, local.center + extent))
            visible[kept++] = local;
    }
    visible.resize_uninitialized(kept);
    if (kept == 0)
        return;

    dynamic_array<Vector4f> spheres(kMemTempAlloc);
    dynamic_array<int32_t> indices(kMemTempAlloc);
    spheres.resize_uninitialized(kept);
    indices.resize_uninitialized(kept);
    for (uint32_t i = 0; i < kept; ++i)
        spheres[i] = Vector4f(visible[i].center.x, visible[i].center.y, visible[i].center.z, visible[i].radius);
    OcclusionKit::IndexList seen;
    seen.data = indices.data();
    seen.capacity = int(kept);
    kit.QueryVisibleSpheres(query, spheres.data(), int(kept), seen);

    // Marking the answers first and then walking the lights in order keeps the original order,
    // makes a repeated index harmless and lets indices outside the list be ignored.
    dynamic_array<uint8_t> isSeen(kMemTempAlloc);
    isSeen.resize_zeroed(kept);
    for (int i = 0; i < seen.count; ++i)
        if (seen.data[i] >= 0 && uint32_t(seen.data[i]) < kept)
            isSeen[uint32_t(seen.data[i])] = 1;
    uint32_t survivors = 0;
    for (uint32_t i = 0; i < kept; ++i)
        if (isSeen[i])
            visible[survivors++] = visible[i];
    visible.resize_uninitialized(survivors);
}

// The cheap rejections shared by spot and point lights, made before any work in the object's own
// space. The box test uses world bounds and may let through lights that the finer tests then
// reject.
bool IsCulledByLightmapOrMask(const ActiveLight& a, uint32_t layerMask, bool lightmapped, bool dual, const AABB& worldBounds)
{
    // An object with lightmaps already holds the light of an automatically baked light, so adding
    // it again would count it twice, unless dual is set.
    if (lightmapped && a.lightmappingForRender == kLightmappingAuto && !dual)
        return true;
    if ((a.cullingMask & layerMask) == 0)
        return true;
    return !IntersectAABBAABB(worldBounds, a.boundingBox);
}

bool IsSpotLightCulled(const ActiveLight& a, uint32_t layerMask, bool lightmapped, bool dual, const AABB& worldBounds, const AABB& localBounds,
                       const Matrix4x4f& worldMatrix)
{
    if (IsCulledByLightmapOrMask(a, layerMask, lightmapped, dual, worldBounds))
        return true;
    const Light& light = *a.light;
    const float range = light.GetRange();
    Matrix4x4f projection;
    // The near distance grows with the range but never drops below 0.0001: range 100 gives 0.001,
    // while range 1 would give 0.00001 and is raised to 0.0001.
    projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), std::max(range * 0.00001f, 0.0001f), range);
    Matrix4x4f flip;
    // The light shines along its +z axis while the projection looks down -z, so z is mirrored
    // before projecting.
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    // Including the object's world matrix makes the extracted planes come out in the object's
    // local space. They can then be tested against the local bounds, which fit more tightly than
    // the world box of a rotated object.
    const Matrix4x4f frustum = projection * flip * light.GetWorldToLocalMatrix() * worldMatrix;
    Vector4f v[6];
    ExtractProjectionPlanes(frustum, v);
    Plane planes[6];
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane(v[i].x, v[i].y, v[i].z, v[i].w);
    return !IntersectAABBFrustumFull(localBounds, planes);
}

bool IsPointLightCulled(const ActiveLight& a, uint32_t layerMask, bool lightmapped, bool dual, const AABB& worldBounds, const AABB& localBounds,
                        const Matrix4x4f& worldMatrix, float inverseScale, int rendererType)
{
    if (IsCulledByLightmapOrMask(a, layerMask, lightmapped, dual, worldBounds))
        return true;
    // Sprites settle for the mask and world box tests and skip the sphere test.
    if (rendererType == kRendererSprite)
        return false;
    const Vector3f offset = a.light->GetWorldPosition() - worldMatrix.GetPosition();
    // Mᵀ (p − t): the rotation part of an orthogonal-axes matrix taken back, then the scale undone.
    const Vector3f local(Dot(worldMatrix.GetAxisX(), offset), Dot(worldMatrix.GetAxisY(), offset), Dot(worldMatrix.GetAxisZ(), offset));
    // The dot products above multiply by the scale where they should divide, so the square of the
    // inverse scale corrects both. With scale 2 and an offset of 4 along x, the dot product is 8
    // and 8 times 0.25 gives the local offset 2. This holds for uniform scale only.
    const float k2 = inverseScale * inverseScale;
    return !IntersectAABBSphere(localBounds, Sphere(local * k2, a.light->GetRange() * inverseScale));
}
}

void ActiveLights::Clear()
{
    lights.clear();
    hasMainLight = false;
    numDirLights = numSpotLights = numPointLights = numOffScreenSpotLights = numOffScreenPointLights = 0;
}

// Clips the light's outline against the near plane and returns its screen bounds as fractions of
// the screen. Returns false for types other than spot and point, leaving out untouched, and when
// nothing survives clipping, in which case out holds no usable rectangle.
bool CalculateLightScreenRect(const Matrix4x4f& m, const Light& light, const Matrix4x4f& localToWorld, Rectf& out)
{
    Vector3f vertices[24];
    uint8_t counts[6];
    int faceCount = 0;
    if (light.GetType() == kLightPoint)
    {
        const Vector3f c = localToWorld.GetPosition();
        const float r = light.GetRange();
        // Bits 0, 1 and 2 of the corner index choose the positive side in x, y and z, so corner 5
        // lies at +x, -y, +z. The face table relies on this numbering and lists each face's
        // corners going round its edge.
        Vector3f corner[8];
        for (int i = 0; i < 8; ++i)
            corner[i] = c + Vector3f(i & 1 ? r : -r, i & 2 ? r : -r, i & 4 ? r : -r);
        static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (int f = 0; f < 6; ++f)
        {
            for (int k = 0; k < 4; ++k)
                vertices[f * 4 + k] = corner[kFaces[f][k]];
            counts[f] = 4;
        }
        faceCount = 6;
    }
    else if (light.GetType() == kLightSpot)
    {
        Vector3f p[5];
        SpotPyramid(light, localToWorld, p);
        int n = 0;
        for (int f = 0; f < 4; ++f)
        {
            vertices[n++] = p[0];
            vertices[n++] = p[1 + f];
            vertices[n++] = p[1 + (f + 1) % 4];
            counts[f] = 3;
        }
        for (int k = 1; k <= 4; ++k)
            vertices[n++] = p[k];
        counts[4] = 4;
        faceCount = 5;
    }
    else
        return false;

    // The near plane in world space is the sum of the matrix's fourth and third rows, because a
    // point is in front of it when its clip z is at least -w.
    Vector3f normal(m.Get(3, 0) + m.Get(2, 0), m.Get(3, 1) + m.Get(2, 1), m.Get(3, 2) + m.Get(2, 2));
    float distance = m.Get(3, 3) + m.Get(2, 3);
    const float length = Magnitude(normal);
    if (length > 0.0f)
    {
        normal = normal / length;
        distance /= length;
    }
    // Moves the plane slightly inwards, so that points kept by the clipping do not lie exactly on
    // the near plane.
    distance -= 0.0001f * std::fabs(distance);
    // Minimum x, y, z followed by maximum x, y, z. Starting inside out means that an empty result
    // leaves the maximum below the minimum, which the return value detects.
    float box[6] = {kInfinity, kInfinity, kInfinity, -kInfinity, -kInfinity, -kInfinity};
    CalculateClippedPolygonsScreenBounds(vertices, counts, faceCount, Plane(normal, distance), m, box);
    const float minX = box[0], minY = box[1], maxX = box[3], maxY = box[4];
    // Maps clip coordinates from -1..1 to 0..1. Bounds of -0.5 to 0.5 become a start of 0.25 and a
    // width of 0.5.
    out = Rectf((minX + 1.0f) * 0.5f, (minY + 1.0f) * 0.5f, (maxX - minX) * 0.5f, (maxY - minY) * 0.5f);
    return maxX > minX || maxY > minY;
}

// Expects an empty list: the local counts are only added to, and the directional count is taken
// from the size of the list. Without a light manager no entries are added.
void CullLights(const SceneCullingParameters& parameters, const ShadowCullData& shadow, ActiveLights& out)
{
    const Camera& camera = *shadow.camera;
    CullContext context = {shadow, Plane(shadow.viewDir, -Dot(shadow.position, shadow.viewDir)), shadow.shadowDistance > camera.GetNear(),
                           camera.GetNear() * 1.001f, camera.GetFar() * 0.999f, camera.GetFar()};

    LightManager* manager = GetLightManagerPtr();
    const int registered = manager != nullptr ? manager->CountLights() : 0;
    dynamic_array<Light*> directional(kMemTempAlloc);
    dynamic_array<LocalLight> visible(kMemTempAlloc);
    dynamic_array<LocalLight> offscreen(kMemTempAlloc);
    directional.reserve(uint32_t(registered));
    visible.reserve(uint32_t(registered));
    offscreen.reserve(uint32_t(registered));

    // The array has a fixed size, so cullingPlaneCount must not exceed kMaxCullingPlanes.
    Plane planes[kMaxCullingPlanes];
    for (int i = 0; i < parameters.cullingPlaneCount; ++i)
    {
        const Vector4f& p = parameters.cullingPlanes[i];
        planes[i] = Plane(p.x, p.y, p.z, p.w);
    }

    const uint32_t cameraMask = camera.GetCullingMask();
    bool reportedUnsupported = false;
    if (manager != nullptr)
        manager->ForEach([&](Light& light) {
            const int type = light.GetType();
            // Leaves out lights that can add nothing at runtime: area and fully baked lights,
            // lights sharing no layer with the camera, and those too dim to notice.
            if (type == kLightArea || (light.GetActuallyLightmapped() && light.GetLightmappingMode() == kLightmappingBakedOnly) ||
                (light.GetCullingMask() & cameraMask) == 0 || light.GetIntensity() < 0.01f || !light.IsValidToRender())
                return;
            if (type == kLightDirectionalType)
            {
                directional.push_back(&light);
                return;
            }
            if (type != kLightSpot && type != kLightPoint)
            {
                if (!reportedUnsupported)
                    ErrorStringObject("Unsupported light type", light.GetInstanceID());
                reportedUnsupported = true;
                return;
            }
            float radius = light.GetRange();
            if (type == kLightSpot)
                radius *= light.GetInvCosHalfSpotAngle();
            const Vector3f center = light.GetWorldPosition();
            const float d = CalculateDistanceOutsidePlanes(center, planes, parameters.cullingPlaneCount);
            // A sphere that reaches past the planes is visible. One up to a further radius away is
            // kept as off-screen and fades with distance: radius 10 at distance 15 gives 1 - 5 /
            // 10 = 0.5, and at 20 the light is dropped.
            if (radius > d)
                visible.push_back(LocalLight{&light, center, radius, 1.0f});
            else if (d < 2.0f * radius)
                offscreen.push_back(LocalLight{&light, center, radius, 1.0f - (d - radius) / radius});
        });

    // The kit answers only after a successful visibility query; when the camera's failed, the
    // scene was culled by planes and so are the lights.
    if (parameters.useOcclusionCulling && parameters.occlusionQuery != nullptr && parameters.occlusionDynamic)
        CullLocalLightsOcclusion(parameters.occlusionQuery, visible);

    out.lights.reserve(out.lights.size() + directional.size() + visible.size() + offscreen.size());
    int mainIndex = -1;
    float best = 0.0f;
    for (uint32_t i = 0; i < directional.size(); ++i)
    {
        const float importance = DirectionalImportance(*directional[i]);
        // The strict comparison keeps the earlier light on a tie and leaves the index at -1 when
        // all scores are zero.
        if (importance > best)
        {
            best = importance;
            mainIndex = int(i);
        }
    }
    out.hasMainLight = mainIndex >= 0;
    if (mainIndex >= 0)
        AddActiveDirectionalLight(out, *directional[uint32_t(mainIndex)]);
    for (uint32_t i = 0; i < directional.size(); ++i)
        if (int(i) != mainIndex)
            AddActiveDirectionalLight(out, *directional[i]);
    // Must be read before the local lights are appended, while the list holds directional lights
    // only.
    out.numDirLights = int(out.lights.size());

    CullLocalLights(out, context, visible, offscreen);
}

// Appends to outIndices without clearing it, so the caller decides whether results accumulate.
void FindObjectLightIndices(const ActiveLights& active, const AABB& worldBounds, const AABB& localBounds, const Matrix4x4f& worldMatrix,
                            float inverseScale, int rendererType, uint32_t layerMask, bool lightmapped, bool dual,
                            dynamic_array<int32_t>& outIndices)
{
    int i = 0;
    // Directional lights reach everywhere, so only the lightmap and layer rules apply to them and
    // no bounds are tested.
    for (; i < active.numDirLights; ++i)
    {
        const ActiveLight& a = active.lights[uint32_t(i)];
        if (lightmapped && a.lightmappingForRender == kLightmappingAuto && !dual)
            continue;
        if ((a.cullingMask & layerMask) != 0)
            outIndices.push_back(i);
    }
    const int groups[4] = {active.numSpotLights, active.numPointLights, active.numOffScreenSpotLights, active.numOffScreenPointLights};
    for (int g = 0; g < 4; ++g)
    {
        const bool spot = g % 2 == 0;
        for (int end = i + groups[g]; i < end; ++i)
        {
            const ActiveLight& a = active.lights[uint32_t(i)];
            const bool culled = spot ? IsSpotLightCulled(a, layerMask, lightmapped, dual, worldBounds, localBounds, worldMatrix)
                                     : IsPointLightCulled(a, layerMask, lightmapped, dual, worldBounds, localBounds, worldMatrix,
                                                          inverseScale, rendererType);
            if (!culled)
                outIndices.push_back(i);
        }
    }
}
