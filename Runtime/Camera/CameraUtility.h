#pragma once
// Rects and matrices turned into device state and back: pixel rounding, flipping a rect for the
// current target, pixel and ortho projections, projection of points through a camera, frustum
// planes, the clip-plane shader values, and scopes that save and restore the device matrices.
// Planes are (normal xyz, distance w) and a point is inside when dot(n, p) + w >= 0.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

class Camera;
class GfxDevice;

// x and y snap to the nearest pixel; the far edges snap on their own, so the size follows them.
// A negative far edge counts as 0.
RectInt RoundRectToPixels(const Rectf& rect);
// Unchanged on devices with OpenGL conventions that do not flip the projection (both GLES devices)
// and while a render texture is active; otherwise mirrored inside the screen height.
RectInt FlipRectForRenderTarget(const GfxDevice& device, const RectInt& rect);
void SetViewportFromRect(const Rectf& rect);
void SetOrthoMatrixForRect(const Rectf& rect, Matrix4x4f& out);
void GetHalfTexelOffset(float& ox, float& oy);
void GetDeviceOrthoMatrixAdjust(bool flipY, Matrix4x4f& matrix);
void LoadPixelMatrixForRect(const Rectf& rect, GfxDevice& device, bool setIdentityView, bool flipY);
void LoadOrthoMatrix(float zNear, float zFar, bool pixelMode);

// Pixel point with z the distance along the view direction; false (and (0, 0, 0)) when the point
// lies in the camera's plane.
bool CameraProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip, const RectInt& viewport,
                   Vector3f& out);
// The world point at distance z along the view direction through the pixel; false when the
// unprojection degenerates.
bool CameraUnProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld, const RectInt& viewport,
                     Vector3f& out);

// Left, right, bottom, top, near, far; each normalised by its normal's length.
void ExtractProjectionPlanes(const Matrix4x4f& m, Vector4f planes[6]);
Vector4f ExtractProjectionNearPlane(const Matrix4x4f& m);
// The six planes of the device's projection x view as the built-in clip-plane values.
void SetClippingPlaneShaderProps();

// Rectf of a camera's pixels, or of the camera list's window without one.
Rectf GetCameraOrWindowPixelRect(Camera* camera);

// Restores the device's view, world and projection matrices when it goes out of scope.
class DeviceMatricesState
{
public:
    DeviceMatricesState();
    ~DeviceMatricesState();
    DeviceMatricesState(const DeviceMatricesState&) = delete;
    DeviceMatricesState& operator=(const DeviceMatricesState&) = delete;

private:
    Matrix4x4f m_World, m_View, m_Projection;
};

class DeviceViewProjectionState
{
public:
    DeviceViewProjectionState();
    ~DeviceViewProjectionState();
    DeviceViewProjectionState(const DeviceViewProjectionState&) = delete;
    DeviceViewProjectionState& operator=(const DeviceViewProjectionState&) = delete;

private:
    Matrix4x4f m_View, m_Projection;
};
