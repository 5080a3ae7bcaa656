#pragma once
// The picture billboards are cut from: one render texture, 256 texels high, with a strip per tree
// prototype, each an orthographic view of the prototype's mesh from the viewing camera's
// direction. A hidden, disabled camera draws the strips again only when the viewing camera has
// turned by a tenth of a degree or more; moving alone never redraws them.

#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2f.h"

class Camera;
class RenderTexture;
class TreeDatabase;
struct TreePrototypeData;

class TreeImposter
{
public:
    explicit TreeImposter(TreeDatabase& database);
    ~TreeImposter();
    TreeImposter(const TreeImposter&) = delete;
    TreeImposter& operator=(const TreeImposter&) = delete;

    void UpdateImposters(Camera& viewingCamera);
    // (1 - cos(pitch), flattening factor) of the last rendering.
    Vector2f GetBillboardParams() const;

    // False when render textures were unusable as the imposter was made: no texture, no camera.
    bool IsValid() const { return m_Valid; }
    RenderTexture* GetTexture() const { return m_Texture; }
    Camera* GetCamera() const { return m_Camera; }
    const std::vector<Rectf>& GetUVRects() const { return uvRects; }
    // Its first three columns are the billboard axes.
    const Matrix4x4f& GetCameraToWorld() const { return m_CameraToWorld; }

    // The texture width the strips of these aspect ratios share, and their rectangles.
    static int LayOutStrips(const std::vector<float>& aspectRatios, std::vector<Rectf>& rects);
    // 0.1 within 40 degrees of horizontal, rising smoothly to 1 looking straight down or up.
    static float FlatteningFactor(float pitchDegrees);

private:
    void RenderPrototype(const Rectf& rect, const TreePrototypeData& prototype);

    TreeDatabase* m_Database;
    std::vector<Rectf> uvRects;
    Camera* m_Camera = nullptr;
    RenderTexture* m_Texture = nullptr;
    bool m_Valid = false;
    float m_LastPitch;
    float m_LastYaw;
    int m_TextureHeight = 256;
    int m_MaxTextureWidth = 2048;
    Matrix4x4f m_CameraToWorld;
};
