/*
 * Turns float rects, ortho projections and points into pixels, clip space or world space, and
 * hands rects and matrices to the current graphics device. Viewport rects are rounded first and
 * then flipped for the bound target, so the target has to be bound before the call. Frustum planes
 * are read from the rows of a projection matrix and published as shader values. The two scope
 * types copy device matrices when built and write them back when destroyed, then recompute those
 * plane values, which derive from the matrices.
 */
#include "Runtime/Camera/CameraUtility.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/Screen/ScreenManager.h"

namespace
{
// The far edge is converted to an unsigned integer: a negative edge counts as 0.
int TruncateEdge(float edge)
{
    // Positive values reach the cast alone, so its truncation equals a floor; converting a
    // negative float to unsigned would be undefined.
    return edge <= 0.0f ? 0 : static_cast<int>(static_cast<unsigned>(edge));
}

Vector4f Row(const Matrix4x4f& m, int r)
{
    return Vector4f(m.Get(r, 0), m.Get(r, 1), m.Get(r, 2), m.Get(r, 3));
}

Vector4f NormalizePlane(const Vector4f& p)
{
    const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // A plane without a normal is returned unscaled, which avoids a division by zero.
    if (length == 0.0f)
        return p;
    const float inv = 1.0f / length;
    // The distance w is scaled along with the normal, so dot(n, p) + w becomes a length in the
    // plane's space: (0, 0, 2, 6) turns into (0, 0, 1, 3).
    return Vector4f(p.x * inv, p.y * inv, p.z * inv, p.w * inv);
}

Vector4f Add(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
Vector4f Sub(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }

Vector4f Multiply(const Matrix4x4f& m, const Vector4f& v)
{
    Vector4f r;
    for (int i = 0; i < 4; ++i)
        r[i] = m.Get(i, 0) * v.x + m.Get(i, 1) * v.y + m.Get(i, 2) * v.z + m.Get(i, 3) * v.w;
    return r;
}
}

RectInt RoundRectToPixels(const Rectf& rect)
{
    RectInt r;
    r.x = static_cast<int>(std::floor(rect.x + 0.5f));
    r.y = static_cast<int>(std::floor(rect.y + 0.5f));
    // The far edge is rounded, not the width, so rects that share an edge still share it in
    // pixels. With x 0.4 and width 1.2, x becomes 0 and the edge 1.6 becomes 2, giving width 2.
    r.width = TruncateEdge(rect.x + rect.width + 0.5f) - r.x;
    r.height = TruncateEdge(rect.y + rect.height + 0.5f) - r.y;
    return r;
}

RectInt FlipRectForRenderTarget(const GfxDevice& device, const RectInt& rect)
{
    if ((device.UsesOpenGLTextureCoords() && !device.GetProjectionYFlip()) || device.GetActiveRenderTexture() != nullptr)
        return rect;
    const int screenHeight = GetScreenManager().GetHeight();
    // Both edges are mirrored and sorted again, with the lower one held at 0. On a screen 600
    // high, y 100 and height 200 give edges 300 and 500; y 500 and height 200 give -100 and 100,
    // cut to y 0 and height 100.
    const int a = screenHeight - rect.y - rect.height;
    const int b = screenHeight - rect.y;
    RectInt r = rect;
    r.y = std::max(0, std::min(a, b));
    r.height = std::max(a, b) - r.y;
    return r;
}

void SetViewportFromRect(const Rectf& rect)
{
    RectInt r;
    r.x = static_cast<int>(std::floor(rect.x + 0.5f));
    r.y = static_cast<int>(std::floor(rect.y + 0.5f));
    // Unlike RoundRectToPixels, the size is rounded on its own: width 1.2 at x 0.4 gives 1 here
    // and 2 there.
    r.width = TruncateEdge(rect.width + 0.5f);
    r.height = TruncateEdge(rect.height + 0.5f);
    GfxDevice& device = GetGfxDevice();
    r = FlipRectForRenderTarget(device, r);
    device.SetViewport(r.x, r.y, r.width, r.height);
}

void SetOrthoMatrixForRect(const Rectf& rect, Matrix4x4f& out)
{
    out.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
}

void GetHalfTexelOffset(float& ox, float& oy)
{
    ox = oy = 0.0f;
    const GfxDevice& device = GetGfxDevice();
    if (!device.UsesHalfTexelOffset())
        return;
    ox = 0.5f;
    // The sign in y depends on the target bound at this moment, so a value fetched before a target
    // switch must not be reused after it.
    oy = device.GetActiveRenderTexture() != nullptr ? 0.5f : -0.5f;
}

void GetDeviceOrthoMatrixAdjust(bool flipY, Matrix4x4f& matrix)
{
    float ox, oy;
    GetHalfTexelOffset(ox, oy);
    if (flipY)
        oy = -oy;
    // Elements 0 and 5 are the x and y scales and 12 and 13 the translation, so the image shifts
    // by the offset in the rect's units. For a rect 200 wide the scale is 0.01, and an offset of
    // 0.5 lowers element 12 by 0.005.
    matrix[12] -= matrix[0] * ox;
    matrix[13] -= matrix[5] * oy;
}

void LoadPixelMatrixForRect(const Rectf& rect, GfxDevice& device, bool setIdentityView, bool flipY)
{
    Matrix4x4f m;
    SetOrthoMatrixForRect(rect, m);
    // The adjustment edits the finished ortho matrix, so it has to follow SetOrthoMatrixForRect
    // and precede the upload.
    GetDeviceOrthoMatrixAdjust(flipY, m);
    device.LoadProjectionMatrix(m.GetPtr());
    if (setIdentityView)
        device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

void LoadOrthoMatrix(float zNear, float zFar, bool pixelMode)
{
    GfxDevice& device = GetGfxDevice();
    float ox = 0.0f, oy = 0.0f;
    if (device.UsesHalfTexelOffset() && !pixelMode)
    {
        int viewport[4];
        device.GetViewport(viewport);
        // The projection spans 0 to 1 here, so half a pixel is 0.5 / size: 0.0025 for a viewport
        // 200 wide. An empty viewport gets no offset instead of a division by zero.
        ox = viewport[2] != 0 ? 0.5f / viewport[2] : 0.0f;
        const float g = viewport[3] != 0 ? 0.5f / viewport[3] : 0.0f;
        oy = device.GetActiveRenderTexture() != nullptr ? g : -g;
    }
    Matrix4x4f m;
    m.SetOrtho(ox, ox + 1.0f, oy, oy + 1.0f, zNear, zFar);
    device.LoadProjectionMatrix(m.GetPtr());
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

bool CameraProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip, const RectInt& viewport,
                   Vector3f& out)
{
    const Vector4f clip = Multiply(worldToClip, Vector4f(p, 1.0f));
    if (std::fabs(clip.w) <= 0.0000001f)
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    // Maps -1..1 to the viewport: 0 lands on pixel 400 of a viewport that starts at 0 and is 800
    // wide.
    out.x = viewport.x + viewport.width * (clip.x / clip.w + 1.0f) * 0.5f;
    out.y = viewport.y + viewport.height * (clip.y / clip.w + 1.0f) * 0.5f;
    // The camera looks down its negative z axis, hence the minus. A point behind the camera gets a
    // negative z, and the call still returns true.
    out.z = -Dot(p - cameraToWorld.GetPosition(), cameraToWorld.GetAxisZ());
    return true;
}

bool CameraUnProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld, const RectInt& viewport,
                     Vector3f& out)
{
    out = Vector3f(0.0f, 0.0f, 0.0f);
    // Inverts the pixel mapping of CameraProject. The fixed depth merely picks some point on the
    // pixel's ray; p.z sets the distance further down.
    const Vector4f ndc(2.0f * (p.x - viewport.x) / viewport.width - 1.0f, 2.0f * (p.y - viewport.y) / viewport.height - 1.0f,
                       0.95f, 1.0f);
    Vector4f q = Multiply(clipToWorld, ndc);
    if (std::fabs(q.w) <= 0.0000001f)
        return false;
    const Vector3f point(q.x / q.w, q.y / q.w, q.z / q.w);
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f axisZ = cameraToWorld.GetAxisZ();
    const Vector3f d = point - position;
    // View distance of the picked point; the perspective branch divides by it, so a value near
    // zero is rejected.
    const float t = -Dot(axisZ, d);
    if (std::fabs(t) < 0.000001f)
        return false;
    // The inverse of an orthographic projection keeps (0, 0, 0, 1) as its last row, and anything
    // else there means perspective.
    const bool perspective =
        clipToWorld.Get(3, 0) != 0.0f || clipToWorld.Get(3, 1) != 0.0f || clipToWorld.Get(3, 2) != 0.0f || clipToWorld.Get(3, 3) != 1.0f;
    // Perspective rays start at the camera, so the offset is scaled: with t 20 and p.z 5 the
    // result lies a quarter of the way along d. Orthographic rays are parallel, so the point
    // slides along the view direction until its distance is p.z.
    if (perspective)
        out = position + d * (p.z / t);
    else
        out = point - (-axisZ) * (t - p.z);
    return true;
}

void ExtractProjectionPlanes(const Matrix4x4f& m, Vector4f planes[6])
{
    const Vector4f r0 = Row(m, 0), r1 = Row(m, 1), r2 = Row(m, 2), r3 = Row(m, 3);
    // Clipping keeps -w <= x <= w. The left half reads (row3 + row0) . p >= 0 and the right half
    // (row3 - row0) . p >= 0; y and z follow the same pattern, so the near plane assumes a clip
    // depth that starts at -w.
    planes[0] = NormalizePlane(Add(r3, r0));
    planes[1] = NormalizePlane(Sub(r3, r0));
    planes[2] = NormalizePlane(Add(r3, r1));
    planes[3] = NormalizePlane(Sub(r3, r1));
    planes[4] = NormalizePlane(Add(r3, r2));
    planes[5] = NormalizePlane(Sub(r3, r2));
}

Vector4f ExtractProjectionNearPlane(const Matrix4x4f& m)
{
    return NormalizePlane(Add(Row(m, 3), Row(m, 2)));
}

void SetClippingPlaneShaderProps()
{
    GfxDevice& device = GetGfxDevice();
    // With the projection on the left a world point passes through the view first, so the
    // extracted planes are in world space.
    const Matrix4x4f worldToClip = Matrix4x4f(device.GetDeviceProjectionMatrix()) * Matrix4x4f(device.GetViewMatrix());
    Vector4f planes[6];
    ExtractProjectionPlanes(worldToClip, planes);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // The six parameters must be consecutive, in the order that ExtractProjectionPlanes writes.
    for (int i = 0; i < 6; ++i)
        values.SetVectorParam(kShaderVecCameraWorldClipPlanes0 + i, planes[i]);
}

Rectf GetCameraOrWindowPixelRect(Camera* camera)
{
    if (camera != nullptr)
        return camera->GetPixelRect(true);
    const Rectf window = GetCameraListManager() != nullptr ? GetCameraListManager()->GetWindowRect() : Rectf();
    // The window's origin is dropped and its size kept; without a list manager the size comes from
    // a default Rectf.
    return Rectf(0.0f, 0.0f, window.width, window.height);
}

DeviceMatricesState::DeviceMatricesState()
{
    const GfxDevice& device = GetGfxDevice();
    // The members hold copies of the matrices, so later changes on the device don't reach the
    // saved state.
    m_World = Matrix4x4f(device.GetWorldMatrix());
    m_View = Matrix4x4f(device.GetViewMatrix());
    m_Projection = Matrix4x4f(device.GetProjectionMatrix());
}

DeviceMatricesState::~DeviceMatricesState()
{
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(m_View.GetPtr());
    device.SetWorldMatrix(m_World.GetPtr());
    device.LoadProjectionMatrix(m_Projection.GetPtr());
    // Has to come after both the view and the projection are restored, because the planes are
    // computed from the device's current matrices.
    SetClippingPlaneShaderProps();
}

DeviceViewProjectionState::DeviceViewProjectionState()
{
    const GfxDevice& device = GetGfxDevice();
    m_View = Matrix4x4f(device.GetViewMatrix());
    m_Projection = Matrix4x4f(device.GetProjectionMatrix());
}

// The world matrix is neither saved nor restored by this scope; a caller that changes it needs
// DeviceMatricesState.
DeviceViewProjectionState::~DeviceViewProjectionState()
{
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(m_View.GetPtr());
    device.LoadProjectionMatrix(m_Projection.GetPtr());
    SetClippingPlaneShaderProps();
}
