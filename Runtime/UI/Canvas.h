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
#include "Runtime/UI/CanvasBatchedMesh.h"
#include "Runtime/UI/UIRenderer.h"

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
    // Hands the in-scene roots' batches to the cameras as one-frame renderers (before rendering).
    static void SubmitSceneCanvases();
    // Draws the screen-overlay roots over what the cameras drew.
    static void RenderOverlayCanvases();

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

    // The renderers below, in walk order, with masks closed after their contents and a slot for
    // each nested canvas; nothing unless the list is dirty.
    void RebuildRenderList();
    void AddNestedCanvasSlot(Canvas* nested, CanvasRenderItem& item);
    // Whether there are batches to draw, rebuilding what is out of date first.
    bool PrepareForRender();
    void RenderOverlay();
    void SetupOverlayMatrices();
    void DrawBatch(uint32_t batch);
    // Camera null: every camera.
    void RenderIntoScene(Camera* camera);
    void SubmitBatch(const Matrix4x4f& matrix, uint32_t batch, int layer, Camera* camera);

    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    float GetAlpha() const { return m_Alpha; }
    void SetAlpha(float alpha) { m_Alpha = alpha; }
    float GetScaleFactor() const { return m_ScaleFactor; }
    void SetScaleFactor(float scale) { m_ScaleFactor = scale; }
    float GetSortKey() const { return m_SortKey; }
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    const std::vector<Canvas*>& GetChildCanvases() const { return m_Children; }
    bool IsMeshDirty() const { return m_RenderList.meshDirty != 0; }
    bool IsListDirty() const { return m_RenderList.listDirty != 0; }
    void ClearDirtyFlags() { m_RenderList.meshDirty = m_RenderList.listDirty = 0; }
    const Matrix4x4f& GetWorldToLocal() const { return m_RenderList.worldToLocal; }
    CanvasRenderList& GetRenderList() { return m_RenderList; }
    const CanvasBatchedMesh& GetBatchedMesh() const { return m_Batches; }
    PPtr<Camera> GetCamera() const { return m_Camera; }
    bool GetNormals() const { return m_Normals; }
    void SetNormals(bool on) { m_Normals = on; }
    bool GetPositionUVs() const { return m_PositionUVs; }
    void SetPositionUVs(bool on) { m_PositionUVs = on; }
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
    // Begins with the world-to-local matrix; holds the dirty flags.
    CanvasRenderList m_RenderList;
    CanvasBatchedMesh m_Batches;
    Canvas* m_ParentCanvas;
    float m_SortKey;
    float m_ScaleFactor;
    bool m_PixelPerfect;
    std::vector<Canvas*> m_Children;
};
} // namespace UI
