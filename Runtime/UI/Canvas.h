#pragma once
// The behaviour that owns a tree of UI renderers and draws them as one batched mesh. A canvas
// below another canvas is that canvas's child; the canvases without a parent canvas stand in one
// global list in drawing order (largest sort key, the farthest, first). Changes only set dirty
// flags: what they invalidate is rebuilt when the canvas is next drawn.

#include <cstdint>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Math/Matrix4x4.h"

namespace UI
{
class Canvas : public Behaviour
{
    DECLARE_OBJECT_CLASS(Canvas, Behaviour, 223)
public:
    enum RenderMode
    {
        kScreenOverlay = 0,
        kInScene = 1
    };

    Canvas(MemoryLabel label, ObjectCreationMode mode);
    ~Canvas() override;

    static void RegisterCallbacks();
    // Registers the transform handler, makes the root list and fills the screen-fitting hook.
    static void InitializeClass();
    static void CleanupClass();
    // Null outside the class's lifetime.
    static std::vector<Canvas*>* GetRootCanvases();
    // Fits every root canvas to the screen (the per-frame hook).
    static void UpdateAllLayouts();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    float GetEffectiveAlpha() const;
    void UpdateParentCanvas();
    void UpdateWorldToLocal();
    void OnTransformChanged(int flags);
    void UpdateScreenLayout();
    void MarkDirty();

    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    float GetAlpha() const { return m_Alpha; }
    void SetAlpha(float alpha) { m_Alpha = alpha; }
    float GetScaleFactor() const { return m_ScaleFactor; }
    void SetScaleFactor(float scale) { m_ScaleFactor = scale; }
    float GetSortKey() const { return m_SortKey; }
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    const std::vector<Canvas*>& GetChildCanvases() const { return m_Children; }
    bool IsMeshDirty() const { return m_MeshDirty != 0; }
    bool IsListDirty() const { return m_ListDirty != 0; }
    void ClearDirtyFlags() { m_MeshDirty = m_ListDirty = 0; }
    const Matrix4x4f& GetWorldToLocal() const { return m_WorldToLocal; }
    PPtr<Camera> GetCamera() const { return m_Camera; }
    bool GetNormals() const { return m_Normals; }
    bool GetPositionUVs() const { return m_PositionUVs; }
    bool GetPixelPerfect() const { return m_PixelPerfect; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    static void InsertRoot(Canvas* canvas);
    static void RemoveRoot(Canvas* canvas);
    static void SortRoots();
    void DetachFromParent();

    int32_t m_RenderMode;
    PPtr<Camera> m_Camera;
    float m_Alpha;
    bool m_Normals;
    bool m_PositionUVs;
    Matrix4x4f m_WorldToLocal;
    uint8_t m_MeshDirty;
    uint8_t m_ListDirty;
    Canvas* m_ParentCanvas;
    float m_SortKey;
    float m_ScaleFactor;
    bool m_PixelPerfect;
    std::vector<Canvas*> m_Children;
};
} // namespace UI
