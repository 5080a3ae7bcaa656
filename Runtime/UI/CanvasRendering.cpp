// The canvas's render list from the hierarchy, and its drawing: over the screen after the cameras,
// or handed to the cameras as one-frame renderers. What is out of date is rebuilt when drawn.
#include "Runtime/UI/Canvas.h"

#include <algorithm>
#include <vector>

#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Core/Misc/GameObjectQueries.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshIntermediateRenderer.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/UI/RectTransform.h"

namespace UI
{
namespace
{
// The depth-test modes canvas shaders read from "varav_GUIZTestMode": less-or-equal among the
// scene's geometry, always over the screen.
const float kSceneZTest = 4.0f;
const float kOverlayZTest = 8.0f;
const int kSortingKeyShift = 16;

// Writes into the global property sheet, so the mode holds for every canvas shader until the next
// call; both entry points therefore set it before they visit a canvas. Without a global sheet
// nothing is set.
void SetCanvasZTestMode(float mode)
{
    if (ShaderLang::PropertySheet* sheet = GlobalPropertySheet)
        sheet->SetFloat(MakePropertyName("varav_GUIZTestMode"), mode);
}

Transform* TransformOfCanvas(Canvas& canvas)
{
    Varav::GameObject* gameObject = canvas.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
}

Matrix4x4f LocalToWorldOf(Canvas& canvas)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    if (Transform* transform = TransformOfCanvas(canvas))
        transform->CalculateLocalToWorldMatrix(matrix);
    return matrix;
}

// Climbs from the parent, so a transform is not its own ancestor. A null on either side answers
// false, which closes the mask that RebuildRenderList asks about.
bool IsStrictAncestor(Transform* ancestor, Transform* transform)
{
    if (ancestor == nullptr || transform == nullptr)
        return false;
    for (Transform* t = transform->GetParent(); t != nullptr; t = t->GetParent())
        if (t == ancestor)
            return true;
    return false;
}

Transform* TransformOfRenderer(UIRenderer& renderer)
{
    Varav::GameObject* gameObject = renderer.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
}

// Hooks run scripts' code only indirectly, but a canvas may still leave the list while the list
// is walked: walk a copy.
template <class Visit>
void ForEachRootOfMode(int mode, Visit visit)
{
    std::vector<Canvas*>* roots = Canvas::GetRootCanvases();
    if (roots == nullptr)
        return;
    const std::vector<Canvas*> copy = *roots;
    for (Canvas* canvas : copy)
        if (canvas->GetRenderMode() == mode)
            visit(*canvas);
}
} // namespace

void Canvas::SubmitSceneCanvases()
{
    SetCanvasZTestMode(kSceneZTest);
    ForEachRootOfMode(kInScene, [](Canvas& canvas) { canvas.RenderIntoScene(nullptr); });
}

void Canvas::RenderOverlayCanvases()
{
    SetCanvasZTestMode(kOverlayZTest);
    ForEachRootOfMode(kScreenOverlay, [](Canvas& canvas) { canvas.RenderOverlay(); });
}

// Walks the renderers below this canvas and lets each one add its own item through AddToCanvas,
// which adds nothing when another canvas is nearer. The stack holds the masks whose closing item
// is still owed, so the walk relies on a parent's renderer coming before those of its children.
void Canvas::RebuildRenderList()
{
    if (m_RenderList.listDirty == 0)
        return;
    dynamic_array<Varav::Component*> renderers(kMemTempAlloc);
    if (Varav::GameObject* gameObject = GetGameObjectPtr())
        CollectComponentsInChildren(*gameObject, UIRenderer::kClassID, renderers);
    m_RenderList.Clear();
    // -1 means no slot yet: it lets only the first renderer found in a nested canvas make that
    // canvas's slot.
    for (Canvas* child : m_Children)
        child->m_SortKey = -1.0f;
    std::vector<UIRenderer*> masks;
    int slot = 0;
    for (Varav::Component* component : renderers)
    {
        UIRenderer* renderer = static_cast<UIRenderer*>(component);
        if (renderer->IsMask())
            masks.push_back(renderer);
        // The masks whose subtree the walk has left close here, innermost first.
        while (!masks.empty() && masks.back() != renderer)
        {
            UIRenderer* top = masks.back();
            if (IsStrictAncestor(TransformOfRenderer(*top), TransformOfRenderer(*renderer)))
                break;
            // The mask's geometry goes in a second time after its subtree, with the material that
            // counts the stencil back down. For a mask that belongs to a nested canvas,
            // AddToCanvas adds nothing here.
            top->AddToCanvas(this, UIRenderer::kClosingLink);
            masks.pop_back();
        }
        // AddToCanvas returns the nearest canvas whether or not it added an item, and this is how
        // nested canvases are found. A canvas nested deeper has a different parent canvas and gets
        // its slot when that parent rebuilds its own list.
        Canvas* nearest = renderer->AddToCanvas(this, UIRenderer::kMainLink);
        if (nearest != nullptr && nearest != this && nearest->m_ParentCanvas == this && nearest->m_SortKey == -1.0f)
        {
            AddNestedCanvasSlot(nearest, m_RenderList.AppendSlot());
            nearest->m_SortKey = static_cast<float>(slot++);
        }
    }
    while (!masks.empty())
    {
        masks.back()->AddToCanvas(this, UIRenderer::kClosingLink);
        masks.pop_back();
    }
    std::sort(m_Children.begin(), m_Children.end(), [](Canvas* a, Canvas* b) { return a->m_SortKey < b->m_SortKey; });
    // The flags are settled after the walk, because Attach marks the list dirty for each item it
    // adds.
    m_RenderList.meshDirty = 1;
    m_RenderList.listDirty = 0;
}

void Canvas::AddNestedCanvasSlot(Canvas* nested, CanvasRenderItem& item)
{
    item.matrix = nested->m_RenderList.worldToLocal * LocalToWorldOf(*nested);
    Varav::GameObject* gameObject = nested->GetGameObjectPtr();
    RectTransform* rect =
        gameObject != nullptr ? static_cast<RectTransform*>(gameObject->FindComponentDerived(RectTransform::kClassID)) : nullptr;
    if (rect != nullptr)
    {
        const Vector2f& p = rect->GetPosition();
        const Vector2f q = p + rect->GetSizeDelta();
        // Sorted by min and max since a size delta may be negative: position 10 with size -4 spans
        // 6 to 10.
        item.boundsMin = Vector3f(std::min(p.x, q.x), std::min(p.y, q.y), 0.0f);
        item.boundsMax = Vector3f(std::max(p.x, q.x), std::max(p.y, q.y), 0.0f);
    }
    const AABB box((item.boundsMin + item.boundsMax) * 0.5f, (item.boundsMax - item.boundsMin) * 0.5f);
    AABB moved;
    TransformAABBCornersToMinMax(box, item.matrix, moved);
    const Vector3f lo = moved.GetMin(), hi = moved.GetMax();
    item.rect = Rectf(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    item.nestedCanvasSlot = true;
}

// Brings the list and then the mesh up to date, in that order because a rebuilt list marks the
// mesh dirty, and answers whether there is any batch to draw. An effective alpha of zero, below
// zero or NaN returns before any rebuilding, so the dirty flags wait until the canvas is visible
// again.
bool Canvas::PrepareForRender()
{
    const float alpha = GetEffectiveAlpha();
    if (!(alpha > 0.0f))
        return false;
    RebuildRenderList();
    Canvas* root = this;
    while (root->m_ParentCanvas != nullptr)
        root = root->m_ParentCanvas;
    if (m_Normals != root->m_Normals || m_PositionUVs != root->m_PositionUVs)
    {
        m_Normals = root->m_Normals;
        m_PositionUVs = root->m_PositionUVs;
        m_RenderList.meshDirty = 1;
    }
    // Alpha is passed into the build, so a new value needs a new mesh. The batched mesh starts
    // with alpha -1, which no visible canvas has, and so the first draw always builds.
    if (m_RenderList.meshDirty != 0 || alpha != m_Batches.GetAlpha() || m_Batches.GetMesh() == nullptr)
    {
        m_Batches.Build(m_RenderList.items.data(), m_RenderList.items.size(), alpha, m_Normals, m_PositionUVs);
        m_RenderList.meshDirty = 0;
    }
    return m_Batches.GetBatchCount() != 0;
}

// Draws depth first: at a slot a nested canvas draws all of its own batches, then this canvas goes
// on with its next one.
void Canvas::RenderOverlay()
{
    if (!PrepareForRender())
        return;
    // Copied: drawing a child prepares it, which may re-sort that child's own children only.
    const std::vector<Canvas*> children = m_Children;
    size_t nextChild = 0;
    for (uint32_t i = 0; i < m_Batches.GetBatchCount(); ++i)
    {
        if (m_Batches.IsSlot(i))
        {
            if (nextChild < children.size())
                children[nextChild++]->RenderOverlay();
            continue;
        }
        // Loaded again for every batch, because a nested canvas drawn in a slot in between leaves
        // its own matrix in the device.
        SetupOverlayMatrices();
        DrawBatch(i);
    }
}

// The canvas's local-to-world matrix is folded into an orthographic projection of one unit per
// pixel, so world and view stay identity. On a screen 1920 wide, world x 0 falls on the left edge,
// 960 in the middle and 1920 on the right.
void Canvas::SetupOverlayMatrices()
{
    ScreenManager* screen = GetScreenManagerPtr();
    const float width = screen != nullptr ? static_cast<float>(screen->GetWidth()) : 0.0f;
    const float height = screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0f;
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, width, 0.0f, height, -1000.0f, 1000.0f);
    projection.MultiplyInPlace(LocalToWorldOf(*this));
    GfxDevice& device = GetGfxDevice();
    device.LoadProjectionMatrix(projection.GetPtr());
    device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

// The batch number is also the submesh number. Material and mesh are looked up by instance id at
// each draw, so one destroyed since the build makes the batch draw nothing.
void Canvas::DrawBatch(uint32_t batch)
{
    Varav::Material* material = PPtr<Varav::Material>(m_Batches.GetMaterialID(batch)).Deref();
    Mesh* mesh = m_Batches.GetMesh();
    if (material == nullptr || mesh == nullptr || int(batch) >= mesh->GetSubMeshCount())
        return;
    Shader* shader = material->GetShader();
    ShaderLang::Shader* compiled = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (compiled == nullptr || compiled->GetSubShaderCount() == 0)
        return;
    const int subShaderIndex = shader->GetActiveSubShaderIndex();
    if (subShaderIndex < 0 || subShaderIndex >= compiled->GetSubShaderCount())
        return;
    const SubMesh& sub = mesh->GetSubMesh(int(batch));
    if (sub.indexCount == 0)
        return;
    const MaterialPropertyBlock* block = m_Batches.GetPropertyBlock(batch);
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        ShaderLang::SubShader& subShader = compiled->GetSubShader(subShaderIndex);
        // Passes are counted by the material but read from the active subshader, so the index is
        // checked before it is used.
        if (pass >= int(subShader.passes.size()) || subShader.passes[pass]->GetLightMode() != ShaderLang::kLightModeAlways)
            continue;
        const VertexChannelBindings* channels = material->SetPass(pass, subShaderIndex);
        if (channels == nullptr)
            continue;
        if (block != nullptr)
            GetGfxDevice().SetMaterialProperties(*block);
        VBO* vbo = mesh->GetVBOForChannels(channels->sourceMask);
        if (vbo != nullptr)
            vbo->DrawVBO(*channels, sub.firstByte, sub.indexCount, sub.topology, sub.firstVertex, sub.vertexCount);
    }
}

// Goes through the batches as RenderOverlay does but draws nothing itself: each batch becomes an
// intermediate renderer. A nested canvas submits with its own matrix and the layer of its own game
// object.
void Canvas::RenderIntoScene(Camera* camera)
{
    if (!PrepareForRender())
        return;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    const int layer = gameObject != nullptr ? int(gameObject->GetLayer()) : 0;
    const Matrix4x4f matrix = LocalToWorldOf(*this);
    const std::vector<Canvas*> children = m_Children;
    size_t nextChild = 0;
    for (uint32_t i = 0; i < m_Batches.GetBatchCount(); ++i)
    {
        if (m_Batches.IsSlot(i))
        {
            if (nextChild < children.size())
                children[nextChild++]->RenderIntoScene(camera);
            continue;
        }
        SubmitBatch(matrix, i, layer, camera);
    }
}

void Canvas::SubmitBatch(const Matrix4x4f& matrix, uint32_t batch, int layer, Camera* camera)
{
    IntermediateRenderer* renderer = DrawMeshIntermediate(matrix, m_Batches.GetMesh(), m_Batches.GetMaterialID(batch), layer, false, false,
                                                          int(batch), camera, m_Batches.GetPropertyBlock(batch));
    // The batch number fills the upper 16 bits, so batch 1 gets 65536 and batch 2 gets 131072. The
    // shift is done unsigned because a signed one could overflow.
    if (renderer != nullptr)
        renderer->SetSortingKey(int32_t(uint32_t(batch) << kSortingKeyShift));
}
} // namespace UI
