/*
 * Decides which renderers can throw a shadow into the visible part of the scene.
 * SetupShadowCullData runs first and fills the ShadowCullData that the other steps read.
 * CullShadowCasters then builds planes around the view volume stretched towards the light, runs
 * the scene culling with them, and thins the index lists by layer, lightmap and light shape.
 * CollectShadowCasters turns the surviving indices into caster records, each owning a range of
 * material entries. The indices refer to the node and bounds arrays of the cull results, so those
 * arrays must stay unchanged from culling to the last use of the records.
 */
#include "Runtime/Camera/ShadowCulling.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Geometry/Frustum.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Geometry/Sphere.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
Plane ToPlane(const Vector4f& p) { return Plane(p.x, p.y, p.z, p.w); }

// Multiplies by the column-major matrix and divides by w, which undoes a perspective projection. A
// w within 1e-7 of zero has no finite point, so the origin is returned instead of dividing.
Vector3f ClipToWorld(const Matrix4x4f& clipToWorld, const Vector3f& clip)
{
    const float* m = clipToWorld.GetPtr();
    const float x = m[0] * clip.x + m[4] * clip.y + m[8] * clip.z + m[12];
    const float y = m[1] * clip.x + m[5] * clip.y + m[9] * clip.z + m[13];
    const float z = m[2] * clip.x + m[6] * clip.y + m[10] * clip.z + m[14];
    const float w = m[3] * clip.x + m[7] * clip.y + m[11] * clip.z + m[15];
    if (std::fabs(w) <= 1e-7f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(x / w, y / w, z / w);
}

// How far the box reaches along the normal from its centre.
float ShadowCasterReach(const Vector3f& n, const AABB& box)
{
    // The absolute values pick the corner farthest along n, whichever way n points. For n = (0.6,
    // -0.8, 0) and extents (1, 2, 3) the reach is 0.6 + 1.6 = 2.2.
    return std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y + std::fabs(n.z) * box.m_Extent.z;
}

// Outward directions of the clip cube's faces, indexed by the kPlane constants, so the order here
// must match theirs. Adding two of them names the edge where the faces meet: left plus bottom is
// (-1, -1, 0), and a third face picks an end of it.
const Vector3f kClipNormals[6] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, -1, 0),
                                  Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};
// The side planes as one walks around the view: left, bottom, right, top.
const int kSideCycle[4] = {kPlaneLeft, kPlaneBottom, kPlaneRight, kPlaneTop};

// Working state for one call of CalculateShadowCasterCullPlanes, which initialises it by position:
// reordering the members breaks that initialiser. It keeps the matrix by reference and the planes
// by pointer, so these must outlive it.
struct CasterPlaneBuilder
{
    const Plane* frustum;
    const Matrix4x4f& clipToWorld;
    Vector3f cameraPosition;
    // How far along the line from the camera the near and far corners are taken: 1 leaves a corner
    // where the matrix puts it.
    float nearFraction, farFraction;
    int lightType;
    // The direction of travel for a directional light, the world position for the others.
    Vector3f light;
    Plane* out;
    int count;

    // Planes past the limit are dropped. That errs on the side of keeping objects, since fewer
    // planes cut away less.
    bool Full() const { return count >= kMaxShadowCasterPlanes; }

    // Slides a clip-space corner along its line from the camera. With farFraction 0.05, a far
    // corner 1000 units away is taken at 50 units, so the edges end at the shadow distance and not
    // at the camera's far plane.
    Vector3f EdgePoint(const Vector3f& clip) const
    {
        const Vector3f p = ClipToWorld(clipToWorld, clip);
        const float f = clip.z < 0.0f ? nearFraction : farFraction;
        return cameraPosition + (p - cameraPosition) * f;
    }

    // The plane through the edge shared by frustum planes a and b that keeps the frustum's
    // interior on its positive side: parallel to the light's direction, or through its position.
    void AddEdgePlane(int a, int b, int c)
    {
        if (Full())
            return;
        // c is a face that crosses the edge at one end; subtracting and adding its direction gives
        // the two end corners. For a = left, b = bottom, c = far these are (-1, -1, -1) and (-1,
        // -1, 1).
        const Vector3f ab = kClipNormals[a] + kClipNormals[b];
        const Vector3f p0 = EdgePoint(ab - kClipNormals[c]);
        const Vector3f p1 = EdgePoint(ab + kClipNormals[c]);
        Vector3f normal;
        if (lightType == kLightDirectionalType)
        {
            Vector3f edge = p1 - p0;
            const float length = Magnitude(edge);
            edge = length > 0.0f ? edge / length : Vector3f(0.0f, 0.0f, 0.0f);
            normal = Cross(edge, light);
            // The edge has unit length here, so with a unit light direction this is the sine of
            // the angle between them. Light running along the edge spans no plane with it, and the
            // edge is left out.
            if (Magnitude(normal) < 0.001f)
                return;
        }
        else
            normal = Cross(p1 - p0, light - p0);
        const float length = Magnitude(normal);
        normal = length > 0.0f ? normal / length : Vector3f(0.0f, 0.0f, 0.0f);
        Plane plane(normal, -Dot(normal, p0));
        // The cross product's sign depends on which end came first. Both frustum normals point
        // inwards, so their sum tells the inner side; normal and distance are negated together to
        // keep the same plane.
        if (Dot(normal, frustum[a].normal + frustum[b].normal) < 0.0f)
            plane = Plane(-plane.normal, -plane.distance);
        out[count++] = plane;
    }
};
} // namespace

// Keeps pointers to the camera and the results, so both must outlive the data. Without loaded
// quality settings the shadow distance is 0, which pulls the shadow far plane back to the camera.
void SetupShadowCullData(Camera& camera, const Vector3f& cameraPosition, CullResults& results, ShadowCullData& out)
{
    const QualitySettings* quality = GetQualitySettingsIfLoaded();
    const float qualityDistance = quality != nullptr ? quality->GetCurrentShadowDistance() : 0.0f;
    out.camera = &camera;
    out.cullResults = &results;
    out.position = cameraPosition;
    const Matrix4x4f& worldToCamera = camera.GetWorldToCameraMatrix();
    // The camera looks down its local -z: the third row of world-to-camera is its backward axis.
    const Vector3f backward(worldToCamera.Get(2, 0), worldToCamera.Get(2, 1), worldToCamera.Get(2, 2));
    const float length = Magnitude(backward);
    out.viewDir = length > 1e-5f ? -backward / length : Vector3f(0.0f, 0.0f, 0.0f);
    out.cameraNear = camera.GetNear();
    out.cameraFar = camera.GetFar();
    out.shadowDistance = std::min(qualityDistance, out.cameraFar);
    // Shadow distance as a fraction of the far plane: 50 over 1000 gives 0.05.
    // CalculateLightShadowCasterPlanes uses it to shorten the frustum's edges.
    out.farPlaneScale = out.cameraFar != 0.0f ? out.shadowDistance / out.cameraFar : 0.0f;
    const Rectf rect = camera.GetPixelRect(false);
    out.viewWidth = rect.width;
    out.viewHeight = rect.height;

    out.cameraWorldToClip = camera.GetWorldToClipMatrix();
    out.cullingMatrix = out.cameraWorldToClip;
    InvertMatrix4x4Full(out.cullingMatrix.GetPtr(), out.clipToWorld.GetPtr());
    // A far plane far from the near one loses the matrix's precision: the side edges, stretched by
    // far / near from the near corners, must come out within a tenth of their length of the far
    // corners, or the culling matrix is rebuilt for the camera's own clip range.
    Vector3f corners[8];
    ExtractFrustumCorners(out.clipToWorld, corners);
    // The test below divides by the near distance, so a near plane at or behind the camera skips
    // it and goes straight to the rebuild. The loop pairs corner i of the near plane with corner i
    // + 4 of the far plane.
    bool precise = out.cameraNear > 0.0f;
    for (int i = 0; i < 4 && precise; ++i)
    {
        const Vector3f edge = corners[i + 4] - corners[i];
        const Vector3f stretched = cameraPosition + (corners[i] - cameraPosition) * (out.cameraFar / out.cameraNear);
        precise = SqrMagnitude(stretched - corners[i + 4]) <= 0.01f * SqrMagnitude(edge);
    }
    if (!precise)
    {
        // cameraWorldToClip keeps the camera's own matrix; the planes and corners come from the
        // rebuilt one. The inverse must be renewed with it, or edges and planes would describe
        // different frustums.
        out.cullingMatrix = camera.GetImplicitProjectionMatrix(out.cameraNear, out.cameraFar) * worldToCamera;
        InvertMatrix4x4Full(out.cullingMatrix.GetPtr(), out.clipToWorld.GetPtr());
    }

    Vector4f planes[6];
    ExtractProjectionPlanes(out.cullingMatrix, planes);
    out.viewOffset = Dot(out.viewDir, cameraPosition);
    for (int i = 0; i < 6; ++i)
        out.shadowCullPlanes[i] = ToPlane(planes[i]);
    // Near and far planes are set from the view direction instead of the matrix, so that the far
    // one can stand at the shadow distance. With the camera at 10 along its view direction, near 1
    // and shadow distance 50, they stand at 11 and 60.
    out.shadowCullPlanes[kPlaneNear] = Plane(out.viewDir, -out.viewOffset - out.cameraNear);
    out.shadowCullPlanes[kPlaneFar] = Plane(-out.viewDir, out.viewOffset + out.shadowDistance);
    for (int i = 0; i < 6; ++i)
        out.cameraCullPlanes[i] = out.shadowCullPlanes[i];
    // The camera's set differs from the shadow set in this distance alone; it reaches the real far
    // plane.
    out.cameraCullPlanes[kPlaneFar].distance = out.viewOffset + out.cameraFar;
    out.shadowFarPlane = out.shadowCullPlanes[kPlaneFar];
    std::copy_n(camera.GetLayerCullDistances(), 32, out.layerCullDistances);
    out.layerCullSpherical = camera.GetLayerCullSpherical();

    Vector3f center(0.0f, 0.0f, 0.0f);
    // Large enough to act as no limit, while its square, 1e30, still fits a float.
    float radius = 1e15f;
    out.useSphereCulling = CalculateShadowFadeSphere(camera, center, radius);
    out.shadowCullCenter = center;
    out.shadowCullRadius = radius;
    out.shadowCullSquareRadius = radius * radius;
}

bool IsInShadowRange(const ShadowCullData& data, const AABB& box)
{
    if (data.useSphereCulling)
    {
        // A box whose centre is inside the sphere is accepted without the costlier box test, which
        // then settles boxes that reach in from outside.
        if (SqrMagnitude(box.m_Center - data.shadowCullCenter) < data.shadowCullSquareRadius)
            return true;
        return IntersectAABBSphere(box, Sphere(data.shadowCullCenter, data.shadowCullRadius));
    }
    // Without a fade sphere the range ends at the flat shadow far plane.
    return IntersectAABBPlanes(&data.shadowFarPlane, 1, box);
}

// Bounds the frustum stretched towards the light, and returns the number of planes written. Planes
// on the side away from the light are kept, since nothing beyond them can shade the view; planes
// facing it are dropped, since casters may stand there. Where a kept plane meets a dropped one, an
// edge plane through the light closes the gap.
int CalculateShadowCasterCullPlanes(const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition, float nearFraction,
                                    float farFraction, int lightType, const Vector3f& lightVector, const bool skip[6],
                                    Plane outPlanes[kMaxShadowCasterPlanes])
{
    CasterPlaneBuilder builder{frustum, clipToWorld, cameraPosition, nearFraction, farFraction, lightType, lightVector, outPlanes, 0};
    bool facing[6], usable[6];
    const bool directional = lightType == kLightDirectionalType;
    for (int i = 0; i < 6; ++i)
    {
        Plane plane = frustum[i];
        float d = Dot(plane.normal, lightVector);
        bool taken;
        if (directional)
        {
            // Normals point inwards, so a negative product means the light leaves through this
            // plane. For light going straight down, the plane with normal (0, 1, 0) gives -1 and
            // is kept, and the one with (0, -1, 0) gives 1 and is dropped.
            taken = facing[i] = d < 0.0f;
            usable[i] = true;
        }
        else
        {
            d += plane.distance;
            // d is now the light's signed distance from the plane. Within 0.01 of it the plane is
            // kept but yields no edge planes, because the light is almost in the plane and their
            // direction would be unreliable. At d = -0.004 the plane moves out by 0.004, so the
            // light lies on it.
            if (d <= -0.01f)
            {
                taken = facing[i] = false;
                usable[i] = true;
            }
            else
            {
                taken = facing[i] = true;
                usable[i] = d >= 0.01f;
                // Moved so that the light lies on its inner side.
                if (d < 0.0f)
                    plane.distance -= d;
            }
        }
        if (taken && !skip[i] && !builder.Full())
            outPlanes[builder.count++] = plane;
    }
    for (int k = 0; k < 4; ++k)
    {
        // Differing facings mark a silhouette edge as seen from the light. This loop covers the
        // four edges between side planes, the next one the eight around the near and far planes.
        const int a = kSideCycle[k], b = kSideCycle[(k + 1) % 4];
        if (!skip[a] && facing[a] != facing[b] && usable[a] && usable[b])
            builder.AddEdgePlane(a, b, kPlaneFar);
    }
    for (int p : {int(kPlaneNear), int(kPlaneFar)})
    {
        if (skip[p])
            continue;
        for (int k = 0; k < 4; ++k)
        {
            const int q = kSideCycle[k];
            // The next side in the cycle meets both p and q, so it marks one end of their edge;
            // its opposite marks the other.
            if (facing[p] != facing[q] && usable[p] && usable[q])
                builder.AddEdgePlane(p, q, kSideCycle[(k + 1) % 4]);
        }
    }
    return builder.count;
}

int CalculateLightShadowCasterPlanes(const ShadowCullData& data, const Light& light, Plane outPlanes[kMaxShadowCasterPlanes])
{
    const bool skip[6] = {};
    const int type = light.GetType();
    const Vector3f lightVector = type == kLightDirectionalType ? light.GetWorldForward() : light.GetWorldPosition();
    // The near corners stay in place, and the far ones are drawn in to match the shadow far plane
    // in shadowCullPlanes.
    return CalculateShadowCasterCullPlanes(data.shadowCullPlanes, data.clipToWorld, data.position, 1.0f, data.farPlaneScale, type, lightVector,
                                           skip, outPlanes);
}

bool IsShadowCasterCandidate(const ShadowCasterFilter& filter, const SceneNode& node, const AABB& bounds)
{
    const BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr || !renderer->GetCastShadows())
        return false;
    if (filter.excludeLightmapped && renderer->GetLightmapIndexByte() != kNoLightmap)
        return false;
    // Masked to 0..31, which keeps both the shift and the index into the 32 layer distances in
    // range.
    const uint32_t layer = node.layer & 31;
    if ((filter.layerMask & (1u << layer)) == 0)
        return false;
    const ShadowCullData& data = *filter.cullData;
    const float d = data.layerCullDistances[layer];
    // A distance of 0 means the layer has no limit of its own.
    if (d == 0.0f)
        return true;
    if (data.layerCullSpherical)
        return SqrMagnitude(bounds.m_Center - data.position) <= d * d;
    const Vector3f& n = data.shadowCullPlanes[kPlaneFar].normal;
    // The normal points back at the camera, so this is the layer distance plus the box's reach
    // minus the depth of its centre. At distance 30 and depth 35, a reach of 6 gives 1 and passes;
    // a reach of 4 gives -1 and fails.
    return Dot(n, bounds.m_Center) + d + data.viewOffset + ShadowCasterReach(n, bounds) >= 0.0f;
}

void CullShadowCasters(const Light& light, const ShadowCullData& data, bool excludeLightmapped, CullingOutput& out)
{
    CullResults& results = *data.cullResults;
    Camera& camera = *data.camera;
    // A copy, so the light's planes and masks do not overwrite the parameters of the camera's own
    // culling.
    SceneCullingParameters parameters = results.sceneCullParameters;
    Plane planes[kMaxShadowCasterPlanes];
    const int planeCount = CalculateLightShadowCasterPlanes(data, light, planes);
    for (int i = 0; i < planeCount; ++i)
        parameters.cullingPlanes[i] = Vector4f(planes[i].normal.x, planes[i].normal.y, planes[i].normal.z, planes[i].distance);
    parameters.cullingPlaneCount = planeCount;
    // Layer distances are the candidates' test here.
    parameters.layerCull = 0;
    parameters.cullingMask = camera.GetCullingMask();
    parameters.isOrthographic = camera.GetOrthographic();
    parameters.worldToClipMatrix = data.cameraWorldToClip;
    parameters.position = data.position;

    const int type = light.GetType();
    if (type == kLightDirectionalType && camera.GetOcclusionCulling() && parameters.useOcclusionCulling && parameters.occlusionQuery != nullptr)
    {
        parameters.cameraCullingOutput = &results.output;
        // Points towards the light, against its direction of travel.
        parameters.lightDirection = -light.GetWorldForward();
        CullShadowCastersOcclusion(parameters, out);
    }
    else
        CullSceneFrustum(parameters, out);

    const ShadowCasterFilter filter = {&data, excludeLightmapped, light.GetCullingMask() & camera.GetCullingMask()};
    Plane spotPlanes[6];
    Matrix4x4f spotWorldToClip;
    if (type == kLightSpot)
    {
        Matrix4x4f projection;
        projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), 0.0001f, light.GetRange());
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        // The flip reverses the light's local z to suit the projection, which looks down -z as the
        // camera matrices do.
        spotWorldToClip = projection * flip * light.GetWorldToLocalMatrix();
        Vector4f p[6];
        ExtractProjectionPlanes(spotWorldToClip, p);
        for (int i = 0; i < 6; ++i)
            spotPlanes[i] = ToPlane(p[i]);
    }
    const Sphere range(light.GetWorldPosition(), light.GetRange());
    for (int source = 0; source < kVisibleListCount; ++source)
    {
        const RendererCullData& sourceData = parameters.renderers[source];
        IndexList& list = out.visible[source];
        // The list is compacted in place and keeps its order. kept cannot pass i, so no unread
        // index is overwritten: 4, 7, 9 with 7 rejected becomes 4, 9.
        int kept = 0;
        for (int i = 0; i < list.size; ++i)
        {
            const int32_t index = list.indices[i];
            const SceneNode& node = sourceData.nodes[index];
            const AABB& bounds = sourceData.bounds[index];
            if (!IsShadowCasterCandidate(filter, node, bounds))
                continue;
            if (type == kLightPoint && !IntersectAABBSphere(bounds, range))
                continue;
            if (type == kLightSpot)
            {
                if (!IntersectAABBFrustumFull(bounds, spotPlanes))
                    continue;
                BaseRenderer& renderer = *node.renderer;
                // The matrix and local box read next are stale while the transform is dirty, so
                // they are brought up to date first.
                if (renderer.IsTransformDirty())
                {
                    renderer.UpdateTransformInfo();
                    renderer.ClearDirty();
                }
                const TransformInfo& info = renderer.GetTransformInfo();
                Vector4f p[6];
                // With the object's matrix multiplied in, the planes come out in its local space.
                // Testing the local box there is tighter for a rotated object, whose world box is
                // larger than the object itself.
                ExtractProjectionPlanes(spotWorldToClip * info.worldMatrix, p);
                Plane local[6];
                for (int k = 0; k < 6; ++k)
                    local[k] = ToPlane(p[k]);
                if (!IntersectAABBFrustumFull(info.localAABB, local))
                    continue;
            }
            list.indices[kept++] = index;
        }
        list.size = kept;
    }
}

// Expects lists already thinned by CullShadowCasters, which removes nodes without a renderer; the
// pointer is followed here unchecked. The box is grown and the arrays are appended to, so clearing
// them is the caller's part.
void CollectShadowCasters(const Light& light, const ShadowCullData& data, const CullingOutput& visible, MinMaxAABB& inViewCasterBox,
                          dynamic_array<ShadowCasterRecord>& outCasters, dynamic_array<ShadowCasterEntry>& outEntries)
{
    const CullResults& results = *data.cullResults;
    const SceneCullingParameters& parameters = results.sceneCullParameters;
    Shader* replacement = results.replacementShader;
    const bool directional = light.GetType() == kLightDirectionalType;
    outCasters.reserve(64);
    outEntries.reserve(64);
    for (int source = 0; source < kVisibleListCount; ++source)
    {
        const RendererCullData& sourceData = parameters.renderers[source];
        const IndexList& list = visible.visible[source];
        for (int i = 0; i < list.size; ++i)
        {
            const int32_t index = list.indices[i];
            const SceneNode& node = sourceData.nodes[index];
            const AABB& bounds = sourceData.bounds[index];
            BaseRenderer& renderer = *node.renderer;
            const int first = int(outEntries.size());
            const int materialCount = renderer.GetMaterialCount();
            for (int m = 0; m < materialCount; ++m)
            {
                Varav::Material* material = PPtr<Varav::Material>(renderer.GetMaterial(m)).Deref();
                if (material == nullptr)
                    continue;
                Shader* shader = material->GetShader();
                int subShader = 0;
                if (replacement != nullptr)
                {
                    // With a tag, the material's own shader supplies the value and the replacement
                    // must have a subshader with the same one; otherwise the material casts
                    // nothing. Without a tag, subshader 0 of the replacement serves.
                    if (results.replacementHasTag)
                    {
                        const ShaderLang::Shader* own = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
                        const ShaderLang::Shader* other = replacement->GetShaderLabShader();
                        const int value = own != nullptr ? own->GetTagValue(results.replacementTagId, true) : -1;
                        subShader = value >= 0 && other != nullptr ? other->FindSubShaderWithTag(results.replacementTagId, value) : -1;
                        if (subShader < 0)
                            continue;
                    }
                    shader = replacement;
                }
                else if (shader != nullptr)
                    subShader = shader->GetActiveSubShaderIndex();
                if (shader == nullptr || shader->GetShadowCasterPass(subShader) == nullptr)
                    continue;
                // The subset comes from the material's own index m, so skipped materials do not
                // shift the ones after them.
                outEntries.push_back(ShadowCasterEntry{renderer.GetSubsetIndex(m), subShader, shader, material});
            }
            if (int(outEntries.size()) == first)
                continue;
            // The range is half open. With 5 entries already stored and two of three materials
            // casting, it runs from 5 to 7.
            outCasters.push_back(ShadowCasterRecord{&node, &bounds, first, int(outEntries.size()), 1u});
            // Tested against the camera's full depth, so a caster beyond the shadow distance but
            // in view still widens the box.
            if (directional && IntersectAABBFrustumFull(bounds, data.cameraCullPlanes))
            {
                inViewCasterBox.Encapsulate(bounds.GetMin());
                inViewCasterBox.Encapsulate(bounds.GetMax());
            }
        }
    }
}
