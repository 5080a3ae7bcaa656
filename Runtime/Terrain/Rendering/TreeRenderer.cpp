/*
 * Chooses for each camera which trees are drawn as meshes and which as billboards, and prepares
 * both. The constructor builds the space partition and lasting renderers for the trees'
 * sub-meshes; CollectVisibleTrees then walks the partition and fills m_MeshTrees, m_LeavesInUse
 * and a list of single billboards. Render queues the billboard meshes and writes wind, fade and
 * colour into the renderers of the mesh trees. CollectTreeRenderers hands out those renderers, so
 * it must follow Render. Ranges in m_TreeRenderers are indexed by database instance, an order that
 * InjectTree and ReloadTrees keep.
 */
#include "Runtime/Terrain/Rendering/TreeRenderer.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/WindZone.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/PerlinNoise.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Terrain/Rendering/TreeBinaryTree.h"
#include "Runtime/Terrain/Rendering/TreeImposter.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
const size_t kRendererBlockSize = 8192;
const float kDegreesToRadians = 0.0174533f;
const int kBillboardMeshHideFlags = 4;
// Position, colour and both texture coordinates.
const uint32_t kBillboardChannels = 29;
// 16-bit indices, sub-mesh bounds from the mesh bounds.
const int kBillboardTriangleFlags = 17;

struct TreeRendererPropertyNames
{
    FastPropertyName mainTex = MakePropertyName("_MainTex");
    FastPropertyName lightDirections[4] = {
        MakePropertyName("_TerrainTreeLightDirections0"), MakePropertyName("_TerrainTreeLightDirections1"),
        MakePropertyName("_TerrainTreeLightDirections2"), MakePropertyName("_TerrainTreeLightDirections3")};
    FastPropertyName lightColors[4] = {MakePropertyName("_TerrainTreeLightColors0"), MakePropertyName("_TerrainTreeLightColors1"),
                                       MakePropertyName("_TerrainTreeLightColors2"), MakePropertyName("_TerrainTreeLightColors3")};
    FastPropertyName cameraRight = MakePropertyName("_TreeBillboardCameraRight");
    FastPropertyName cameraUp = MakePropertyName("_TreeBillboardCameraUp");
    FastPropertyName cameraFront = MakePropertyName("_TreeBillboardCameraFront");
    FastPropertyName cameraPos = MakePropertyName("_TreeBillboardCameraPos");
    FastPropertyName distances = MakePropertyName("_TreeBillboardDistances");
    FastPropertyName bendTree = MakePropertyName("_TerrainEngineBendTree");
    FastPropertyName color = MakePropertyName("_Color");
    FastPropertyName cutoff = MakePropertyName("_Cutoff");
    FastPropertyName scale = MakePropertyName("_Scale");
    FastPropertyName squashPlaneNormal = MakePropertyName("_SquashPlaneNormal");
    FastPropertyName squashAmount = MakePropertyName("_SquashAmount");
    FastPropertyName wind = MakePropertyName("_Wind");
};

// The names are made on the first call, not during static initialisation, and shared by later
// calls.
const TreeRendererPropertyNames& TreeRendererNames()
{
    static const TreeRendererPropertyNames names;
    return names;
}

// The sRGB curve up to 1: 0.5 becomes about 0.214. Colour times intensity may exceed 1, where a
// plain power of 2.4 takes over, so 2 becomes about 5.28; both branches meet at 1.
float TreeLightToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

void AddTreeVector(MaterialPropertyBlock& block, FastPropertyName name, float x, float y, float z, float w)
{
    const float values[4] = {x, y, z, w};
    block.AddVector(name.index, values);
}

// The sort direction of each camera sector: trees farthest from the camera come first.
const Vector3f kSectorDirections[9] = {Vector3f(-1, 0, 1), Vector3f(0, 0, 1),  Vector3f(1, 0, 1),
                                       Vector3f(-1, 0, 0), Vector3f(0, 0, 0),  Vector3f(1, 0, 0),
                                       Vector3f(-1, 0, -1), Vector3f(0, 0, -1), Vector3f(1, 0, -1)};

// Measured to the nearest point of the box's footprint, and 0 above or below it. For x 10 to 20
// and z 0 to 5, a point at x 4, z 9 is 6 and 4 away, which gives 52.
float TreeNodeSqrDistanceXZ(const AABB& box, const Vector3f& p)
{
    const Vector3f lo = box.GetMin();
    const Vector3f hi = box.GetMax();
    const float dx = p.x < lo.x ? lo.x - p.x : (p.x > hi.x ? p.x - hi.x : 0.0f);
    const float dz = p.z < lo.z ? lo.z - p.z : (p.z > hi.z ? p.z - hi.z : 0.0f);
    return dx * dx + dz * dz;
}

// Each place stands for the quad on vertices 4k to 4k + 3, so place 3 gives 12, 13, 14 and 14, 13,
// 15. The cast to 16 bits holds for places up to 16383; leaves stay far below that, and Render
// trims the list of single billboards.
void BillboardTrianglesInOrder(const std::vector<uint32_t>& places, std::vector<uint16_t>& out)
{
    out.clear();
    out.reserve(places.size() * 6);
    for (uint32_t k : places)
    {
        const uint16_t b = uint16_t(4 * k);
        for (uint16_t i : {uint16_t(b), uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)})
            out.push_back(i);
    }
}
} // namespace

// When no prototype has a material, m_Database stays null, which Render, InjectTree and
// ReloadTrees take as nothing to do.
TreeRenderer::TreeRenderer(TreeDatabase& database, const Vector3f& position, int lightmapIndex)
    : m_PropertyBlock(kMemTerrain), m_LightmapIndex(lightmapIndex), m_RendererStorage(kRendererBlockSize, kMemTerrain),
      m_Nodes(kMemTerrain), m_Bounds(kMemTerrain), m_TreeRenderers(kMemTerrain)
{
    const std::vector<TreePrototypeData>& prototypes = database.GetPrototypeData();
    const bool anyMaterial = std::any_of(prototypes.begin(), prototypes.end(),
                                         [](const TreePrototypeData& p) { return !p.materials.empty(); });
    if (!anyMaterial)
        return;
    m_Database = &database;
    m_TerrainSize = database.GetTerrainData()->GetHeightmap().GetSize();
    m_Position = position;
    m_Imposter = std::make_unique<TreeImposter>(database);

    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/TerrainEngine/BillboardTree") : nullptr;
    if (shader == nullptr)
    {
        // Appended rather than added: GCC 12's optimiser warns falsely of a literal added to a string.
        std::string line("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in "
                         "Graphics settings.");
        line.append(" (the trees of ").append(database.GetTerrainData()->Naming()).append(")");
        ErrorString(line);
        shader = mapper != nullptr ? mapper->FindShader("Diffuse") : nullptr;
    }
    Varav::Material* material = Varav::Material::CreateWithShader(shader, kTerrainOwnObjectHideFlags);
    m_BillboardMaterial = material;
    if (material->HasProperty(TreeRendererNames().mainTex))
        material->SetTexture(TreeRendererNames().mainTex, m_Imposter->GetTexture());

    // m_Root stays null here; InjectTree builds it when the first tree arrives.
    if (database.GetInstances().empty())
        return;
    m_Root = TreeBinaryTree::Build(database, m_Position, m_TerrainSize, kLeafLimit);
    for (size_t i = 0; i < database.GetInstances().size(); ++i)
        CreateTreeRenderers(int(i));
}

// The order matters: the leaf meshes go while m_LeavesInUse still points into a living m_Root, and
// the renderers are destroyed before the storage that holds them is released.
TreeRenderer::~TreeRenderer()
{
    CleanupBillboardMeshes();
    if (Varav::Material* material = m_BillboardMaterial.Deref())
        DeleteObject(material);
    CleanupTreeRenderers();
    m_TreeRenderers.clear();
    m_Bounds.clear();
    m_Nodes.clear();
    m_RendererStorage.Release();
    m_Imposter.reset();
    m_LeavesInUse.clear();
    m_MeshTrees.clear();
    m_Root.reset();
}

Varav::Material* TreeRenderer::GetBillboardMaterial() const { return m_BillboardMaterial.Deref(); }

Mesh* TreeRenderer::GetBillboardMesh() const { return m_BillboardMesh.Deref(); }

// Must run once per instance in database order, since entry i of m_TreeRenderers belongs to
// instance i. A tree with a bad prototype index or no mesh therefore still gets an entry, the
// empty range {-1, 0}.
void TreeRenderer::CreateTreeRenderers(int tree)
{
    m_TreeRenderers.push_back(RendererRange{-1, 0});
    const TreeInstance& instance = m_Database->GetInstances()[size_t(tree)];
    const std::vector<TreePrototypeData>& prototypes = m_Database->GetPrototypeData();
    if (instance.index < 0 || size_t(instance.index) >= prototypes.size())
        return;
    const TreePrototypeData& prototype = prototypes[size_t(instance.index)];
    Mesh* mesh = prototype.mesh.Deref();
    if (mesh == nullptr)
        return;
    const Vector3f root = TreeBinaryTree::TreeRoot(instance, m_Position, m_TerrainSize);
    // Only the position goes into the matrix. The scale reaches the shader as _Scale in
    // UpdateMeshTree, so the box has to be scaled by hand for culling.
    Matrix4x4f matrix;
    matrix.SetTranslate(root);
    // A box with centre and extent 5 in y, scaled by 1.5, gets 7.5 for both: its bottom stays at
    // 0.
    AABB local = mesh->GetBounds();
    // Raised by the growth of the extent, so that the bottom of the box stays where it was.
    local.m_Center.y += local.m_Extent.y * (instance.heightScale - 1.0f);
    local.m_Extent = Scale(local.m_Extent, Vector3f(instance.widthScale, instance.heightScale, instance.widthScale));

    const int count = std::min(int(prototype.materials.size()), mesh->GetSubMeshCount());
    // Taken before the pushes below, so that the range covers exactly this tree's consecutive
    // entries in m_Nodes and m_Bounds.
    m_TreeRenderers.back() = RendererRange{int32_t(m_Nodes.size()), count};
    for (int s = 0; s < count; ++s)
    {
        // Placement new into block storage: nothing deletes these objects one by one, and
        // CleanupTreeRenderers has to call their destructors itself.
        void* storage = m_RendererStorage.Allocate(sizeof(TreeMeshIntermediateRenderer), alignof(TreeMeshIntermediateRenderer));
        TreeMeshIntermediateRenderer* renderer = new (storage) TreeMeshIntermediateRenderer();
        renderer->Initialize(matrix, mesh, local, prototype.materials[size_t(s)].GetInstanceID(), 0, false, false, s);
        SceneNode node;
        node.renderer = renderer;
        node.layer = 0;
        m_Nodes.push_back(node);
        m_Bounds.push_back(renderer->GetWorldAABB());
    }
}

// Destroys the renderers before Reset gives their memory back for reuse. m_TreeRenderers is left
// alone although its ranges now point at nothing, so callers must clear it as well.
void TreeRenderer::CleanupTreeRenderers()
{
    for (SceneNode& node : m_Nodes)
        static_cast<TreeMeshIntermediateRenderer*>(node.renderer)->~TreeMeshIntermediateRenderer();
    m_Nodes.clear();
    m_Bounds.clear();
    m_RendererStorage.Reset();
}

// Both leaf lists hold raw pointers into the old tree, so they are emptied before the move
// assignment destroys it.
void TreeRenderer::ReplaceRoot(std::unique_ptr<TreeBinaryTree> root)
{
    // The leaves in use belong to the old tree and go with it.
    m_LeavesInUse.clear();
    m_PreviousLeaves.clear();
    m_Root = std::move(root);
}

// Expects the new instance to be the last in the database already. A leaf that already holds 1000
// trees, twice the limit of 500, refuses it and the partition is built anew. Existing renderers
// survive that, because their ranges go by instance and not by leaf.
void TreeRenderer::InjectTree()
{
    if (m_Database == nullptr)
        return;
    if (m_Root == nullptr || !TreeBinaryTree::InsertLastTree(*m_Root, m_Position, m_TerrainSize, kLeafLimit))
        ReplaceRoot(TreeBinaryTree::Build(*m_Database, m_Position, m_TerrainSize, kLeafLimit));
    CreateTreeRenderers(int(m_Database->GetInstances().size()) - 1);
}

// For changes beyond one appended tree: partition and renderers are both made again, since
// instance numbers may have shifted.
void TreeRenderer::ReloadTrees()
{
    if (m_Database == nullptr)
        return;
    ReplaceRoot(m_Database->GetInstances().empty() ? nullptr
                                                   : TreeBinaryTree::Build(*m_Database, m_Position, m_TerrainSize, kLeafLimit));
    CleanupTreeRenderers();
    m_TreeRenderers.clear();
    // These are instance numbers from the last walk; CollectTreeRenderers would use them to index
    // the new ranges.
    m_MeshTrees.clear();
    for (size_t i = 0; i < m_Database->GetInstances().size(); ++i)
        CreateTreeRenderers(int(i));
}

// Appends to both arrays in step, so entry i of bounds belongs to entry i of nodes, provided the
// caller passes them with equal lengths. It reads the m_MeshTrees of the last walk, whichever
// camera that was for.
void TreeRenderer::CollectTreeRenderers(dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds) const
{
    for (uint32_t tree : m_MeshTrees)
    {
        const RendererRange range = m_TreeRenderers[tree];
        if (range.first < 0 || range.count <= 0)
            continue;
        for (int32_t i = range.first; i < range.first + range.count; ++i)
        {
            nodes.push_back(m_Nodes[size_t(i)]);
            bounds.push_back(m_Bounds[size_t(i)]);
        }
    }
}

// Numbers a 3 by 3 grid around the leaf: x gives 0, 1 or 2 from low to high, z gives 0 beyond the
// far side, 3 inside and 6 before the near one. A camera past the high x side and level in z gets
// 2 + 3 = 5; 4 means directly above or below.
int TreeRenderer::CameraSector(const AABB& bounds, const Vector3f& p)
{
    const Vector3f c = bounds.m_Center;
    const Vector3f e = bounds.m_Extent;
    const int x = p.x > c.x + e.x ? 2 : (p.x > c.x - e.x ? 1 : 0);
    const int z = p.z > c.z + e.z ? 0 : (p.z > c.z - e.z ? 3 : 6);
    return x + z;
}

void TreeRenderer::Render(Camera& camera, const std::vector<Light*>& lights, float billboardDistance, float treeDistance,
                          float crossFadeLength, int, int layer)
{
    if (m_Root == nullptr || m_Database == nullptr)
        return;
    // Render textures became usable or unusable since the imposter was made. The new one has
    // another texture, or none, so the material must be pointed at it.
    if (RenderTexture::IsEnabled() != m_Imposter->IsValid())
    {
        m_Imposter = std::make_unique<TreeImposter>(*m_Database);
        Varav::Material* material = m_BillboardMaterial.Deref();
        if (material != nullptr && material->HasProperty(TreeRendererNames().mainTex))
            material->SetTexture(TreeRendererNames().mainTex, m_Imposter->GetTexture());
    }

    std::vector<uint32_t>& billboards = m_Billboards;
    // Comes first: it fills the lists and sets the distances that the rest of this method draws
    // from.
    const float fadeStart = CollectVisibleTrees(camera, billboardDistance, treeDistance, crossFadeLength, billboards);
    const bool imposter = m_Imposter->IsValid();
    Transform& cameraTransform = *camera.GetGameObject().GetTransformPtr();
    const Vector3f forward = RotateVectorByQuat(cameraTransform.GetRotation(), Vector3f(0, 0, 1));

    const size_t lightSlots = std::min<size_t>(4, lights.size());
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    for (size_t i = 0; i < lightSlots; ++i)
    {
        Light& light = *lights[i];
        const Vector3f direction =
            RotateVectorByQuat(light.GetGameObject().GetTransformPtr()->GetRotation(), Vector3f(0, 0, 1));
        // Negated, so that the vector points towards the light.
        GlobalPropertySheet->SetVectorComponents(TreeRendererNames().lightDirections[i], -direction.x, -direction.y, -direction.z, 0.0f);
        const ColorRGBAf c = light.GetColor();
        const float intensity = light.GetIntensity();
        Vector4f color(c.r * intensity, c.g * intensity, c.b * intensity, c.a * intensity);
        // Converted after the intensity is multiplied in; alpha is left as it is.
        if (linear)
            color = Vector4f(TreeLightToLinear(color.x), TreeLightToLinear(color.y), TreeLightToLinear(color.z), color.w);
        GlobalPropertySheet->SetVector(TreeRendererNames().lightColors[i], color);
    }
    // Black in the unused slots keeps lights from an earlier render out of this one. Their
    // directions can stay, as a black light adds nothing.
    for (size_t i = lightSlots; i < 4; ++i)
        GlobalPropertySheet->SetVector(TreeRendererNames().lightColors[i], Vector4f(0, 0, 0, 0));

    if (RenderSettings* settings = GetRenderSettingsPtr())
    {
        settings->ApplyFog();
        settings->SetupAmbient();
    }
    // Must precede SetBillboardProperties, which reads the axes and angles of the picture.
    if (imposter)
        m_Imposter->UpdateImposters(camera);
    // Fills m_PropertyBlock for both kinds of billboard mesh below. UpdateMeshTree clears and
    // refills the same block, so the billboards have to be queued before the mesh trees are
    // updated.
    SetBillboardProperties(camera);

    for (TreeBinaryTree* leaf : m_LeavesInUse)
        if (Mesh* mesh = leaf->mesh.Deref())
            DrawBillboardMesh(*mesh, layer, camera);

    if (imposter && !billboards.empty())
    {
        // Four vertices a billboard under 16-bit indices: beyond that the farthest are left out.
        if (billboards.size() > size_t(kMaxSingleBillboards))
        {
            // Warns once per renderer, not every frame.
            if (!m_ReportedTooManyBillboards)
            {
                WarningString(FormatString("More than %d single tree billboards in view: only the nearest %d are drawn.",
                                     kMaxSingleBillboards, kMaxSingleBillboards));
                m_ReportedTooManyBillboards = true;
            }
            // The list runs from far to near, so the front is cut off.
            billboards.erase(billboards.begin(), billboards.end() - kMaxSingleBillboards);
        }
        Mesh* mesh = m_BillboardMesh.Deref();
        if (mesh == nullptr)
        {
            mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemGeometry, kCreateObjectDefault));
            mesh->ResetToDefaults();
            mesh->SetHideFlags(kBillboardMeshHideFlags);
            mesh->AwakeAfterLoad(4);
            // The vertices and indices are written again each time single billboards are drawn.
            mesh->MarkDynamic();
            m_BillboardMesh = mesh;
        }
        // The list is already sorted, so the quads are indexed in list order; leaf meshes get
        // their indices from SortLeafTriangles instead.
        GenerateBillboardMesh(*mesh, billboards, true);
        DrawBillboardMesh(*mesh, layer, camera);
    }

    TimeManager* time = GetTimeManagerPtr();
    const float t = time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0f;
    // Without an imposter there is no picture to match, and the squash plane offset keeps its full
    // size.
    const float flatten = imposter ? m_Imposter->GetBillboardParams().y : 1.0f;
    for (uint32_t tree : m_MeshTrees)
        UpdateMeshTree(tree, forward, t, flatten, fadeStart, layer);
}

// Fills billboards with single trees, farthest first, and returns the distance at which meshes
// start to fade. Leaf meshes and mesh trees are left in the members.
float TreeRenderer::CollectVisibleTrees(Camera& camera, float billboardDistance, float treeDistance, float crossFadeLength,
                                       std::vector<uint32_t>& billboards)
{
    billboards.clear();
    if (m_Root == nullptr || m_Database == nullptr)
        return 0.0f;
    const bool imposter = m_Imposter->IsValid();
    float fadeStart;
    if (imposter)
    {
        // Billboard distance 50, tree distance 500 and cross-fade 20 give fading meshes from 50 to
        // 70, billboards beyond 70 (4900 squared) and nothing beyond 500. With a tree distance of
        // 60 the cross-fade shrinks to 10, so the switch never lies past the last visible tree.
        fadeStart = std::min(billboardDistance, treeDistance);
        m_CrossFadeLength = std::clamp(crossFadeLength, 0.0f, std::max(treeDistance - fadeStart, 0.0f));
        m_SqrTreeDistance = treeDistance * treeDistance;
        const float switchDistance = fadeStart + m_CrossFadeLength;
        m_SqrBillboardDistance = switchDistance * switchDistance;
    }
    else
    {
        // With both limits equal, whatever lies beyond the billboard distance is dropped before it
        // could become a billboard. Nearer trees stay full meshes without fading.
        fadeStart = billboardDistance;
        m_SqrTreeDistance = m_SqrBillboardDistance = billboardDistance * billboardDistance;
        m_CrossFadeLength = 0.0f;
    }

    Transform& cameraTransform = *camera.GetGameObject().GetTransformPtr();
    const Vector3f position = cameraTransform.GetPosition();
    Vector4f planeValues[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planeValues);
    Plane planes[6];
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane(planeValues[i].x, planeValues[i].y, planeValues[i].z, planeValues[i].w);

    // The buffers swap, so that the walk refills the list without allocating.
    std::vector<TreeBinaryTree*>& previous = m_PreviousLeaves;
    previous.swap(m_LeavesInUse);
    m_LeavesInUse.clear();
    // Marks the leaf meshes of the last walk as not yet wanted. UpdateLeafBillboardMesh sets those
    // it reaches back to 1, and the loop after the walk destroys the meshes still at -1.
    for (TreeBinaryTree* leaf : previous)
        if (leaf->meshState == 1)
            leaf->meshState = -1;
    m_MeshTrees.clear();

    std::vector<TreeInstance>& trees = m_Database->GetInstances();
    // Horizontal distance, like TreeNodeSqrDistanceXZ, so that leaves and single trees are held to
    // the same limits. It is stored in the database's own instances and is valid for this camera
    // only, until the next walk; CollectTrees, the sort below and UpdateMeshTree read it.
    for (TreeInstance& tree : trees)
    {
        const float x = m_Position.x + tree.position.x * m_TerrainSize.x - position.x;
        const float z = m_Position.z + tree.position.z * m_TerrainSize.z - position.z;
        tree.cameraDistanceSqr = x * x + z * z;
    }

    CollectTrees(m_Root.get(), planes, billboards, position);
    for (TreeBinaryTree* leaf : previous)
        if (leaf->meshState == -1)
        {
            leaf->DestroyMesh();
            leaf->meshState = 0;
        }
    // Far to near, so that nearer billboards blend over farther ones; trees at equal distance keep
    // the order of the walk.
    std::stable_sort(billboards.begin(), billboards.end(),
                     [&trees](uint32_t a, uint32_t b) { return trees[a].cameraDistanceSqr > trees[b].cameraDistanceSqr; });

    return fadeStart;
}

// Writes this frame's values into the tree's lasting renderers, which are neither created nor
// destroyed here.
void TreeRenderer::UpdateMeshTree(uint32_t tree, const Vector3f& forward, float t, float flatten, float fadeStart, int layer)
{
    const RendererRange range = m_TreeRenderers[tree];
    if (range.first < 0 || range.count <= 0)
        return;
    const TreeInstance& instance = m_Database->GetInstances()[tree];
    const TreePrototypeData& prototype = m_Database->GetPrototypeData()[size_t(instance.index)];
    Mesh* mesh = prototype.mesh.Deref();
    if (mesh == nullptr)
        return;

    float fade = 1.0f;
    // Without a cross-fade the division below would be by zero; fade stays 1.
    if (std::fabs(m_CrossFadeLength) >= 1e-6f)
    {
        // Runs from 1 at fadeStart to 0 at the switch distance. With a start of 50 and a length of
        // 20, distance 55 gives u = 0.75 and a fade of about 0.84.
        const float u = std::clamp(((fadeStart + m_CrossFadeLength) - std::sqrt(instance.cameraDistanceSqr)) / m_CrossFadeLength,
                                   0.0f, 1.0f);
        fade = 3.0f * u * u - 2.0f * u * u * u;
    }

    const Vector3f root = TreeBinaryTree::TreeRoot(instance, m_Position, m_TerrainSize);
    const Vector3f e = mesh->GetBounds().m_Extent;
    const AABB windBox(root, Vector3f(instance.widthScale * e.x, instance.heightScale * e.y, instance.widthScale * e.z));
    // Below, x and z of the wind set the direction and strength of the bend, while w scales the
    // shaking.
    Vector4f wind(0, 0, 0, 0);
    WindZone::ComputeWindForce(wind, GetWindZoneList(), windBox);

    // The bend dies away with the fade, so a tree stands straight, like its picture, by the time
    // the billboard replaces it.
    const float b = fade * prototype.bendFactor;
    // The tree's position enters the noise, so neighbours shake out of step. The scaling below
    // maps noise from -0.69 to 0.793 onto 0 to 1, which gives at most 0.7 and 0.5 degrees at b = 1
    // and wind.w = 1.
    const float noiseX = PerlinNoise(root.x * 0.22f - t * 4.7f, root.x * 9.005f);
    const float noiseZ = PerlinNoise(root.z * 0.22f - t * 4.3f, root.z * 9.005f);
    const Vector3f shakeAngles(((noiseX + 0.69f) / 1.483f) * 0.7f * b * kDegreesToRadians * wind.w, 0.0f,
                               ((noiseZ + 0.69f) / 1.483f) * 0.5f * b * kDegreesToRadians * wind.w);
    const Quaternionf shake = EulerToQuaternion(shakeAngles);
    Quaternionf bend = Quaternionf::identity();
    const float m = std::sqrt(wind.x * wind.x + wind.z * wind.z);
    // Calm air has no direction to derive an axis from, and dividing by m would fail; the bend
    // stays the identity.
    if (m > 1e-5f)
    {
        // Horizontal and at right angles to the wind, so that the top leans downwind. The angle is
        // 7 degrees times b and m: b = 1 and m = 0.5 lean the tree by 3.5 degrees, and the
        // quaternion takes half of that.
        const Vector3f axis(wind.z / m, 0.0f, -wind.x / m);
        const float half = b * 7.0f * kDegreesToRadians * m * 0.5f;
        const float s = std::sin(half);
        bend = Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
    }
    Matrix4x4f bendMatrix;
    // The shake is applied first, then the bend.
    QuaternionToMatrix(bend * shake, bendMatrix);

    // Adding 1 lets a full lightmap value of 255 leave the colour unchanged under the shift by 8:
    // 200 with 255 stays 200, and 200 with 127 gives 100.
    const uint8_t tint[4] = {uint8_t((instance.color.r * (instance.lightmapColor.r + 1)) >> 8),
                             uint8_t((instance.color.g * (instance.lightmapColor.g + 1)) >> 8),
                             uint8_t((instance.color.b * (instance.lightmapColor.b + 1)) >> 8),
                             uint8_t((instance.color.a * (instance.lightmapColor.a + 1)) >> 8)};
    // A tree stops casting shadows as soon as it starts to fade.
    const bool shadows = fade >= 1.0f;
    // The range was fixed when the renderers were made, while mesh and materials are read afresh;
    // the smallest count keeps each index in bounds.
    const int count = std::min({int(prototype.materials.size()), mesh->GetSubMeshCount(), int(range.count)});
    const TreeRendererPropertyNames& names = TreeRendererNames();
    for (int s = 0; s < count; ++s)
    {
        m_PropertyBlock.Clear();
        m_PropertyBlock.AddMatrix(names.bendTree.index, bendMatrix);
        const ColorRGBAf base = prototype.materialColors[size_t(s)];
        m_PropertyBlock.AddColor(names.color.index, ColorRGBAf(base.r * (tint[0] / 255.0f), base.g * (tint[1] / 255.0f),
                                                               base.b * (tint[2] / 255.0f), base.a * (tint[3] / 255.0f)));
        // Turns the stored value back into a cutoff: 1.25 gives 0.4. The imposter passes the
        // stored value itself, as _HalfOverCutoff.
        m_PropertyBlock.AddFloat(names.cutoff.index, 0.5f / prototype.inverseAlphaCutoff[size_t(s)]);
        AddTreeVector(m_PropertyBlock, names.scale, instance.widthScale, instance.heightScale, instance.widthScale, 1.0f);
        AddTreeVector(m_PropertyBlock, names.squashPlaneNormal, forward.x, forward.y, forward.z,
                  flatten * 0.5f * prototype.treeWidth * instance.widthScale);
        // Falls from 1 for a full mesh to 0.04 as the tree fades, 0.52 halfway, so the mesh
        // flattens towards the billboard's plane without reaching zero thickness.
        m_PropertyBlock.AddFloat(names.squashAmount.index, fade + (1.0f - fade) * 0.04f);
        AddTreeVector(m_PropertyBlock, names.wind, wind.x, wind.y, wind.z, wind.w);

        SceneNode& node = m_Nodes[size_t(range.first + s)];
        TreeMeshIntermediateRenderer& renderer = *static_cast<TreeMeshIntermediateRenderer*>(node.renderer);
        renderer.SetLightmapIndex(m_LightmapIndex != -1 ? 254 : -1);
        renderer.SetLayerAndShadows(layer, shadows);
        // CollectTreeRenderers copies the node, so its layer must agree with the renderer's.
        node.layer = uint32_t(renderer.GetLayer());
        // The renderer needs its own copy, because the block is cleared for the next sub-mesh.
        renderer.CopyProperties(m_PropertyBlock);
    }
}

// Sorts a subtree's trees into leaf meshes, single billboards and meshes. The tree distance is
// tested before the frustum, being the cheaper test, and a node wholly beyond it ends the descent.
void TreeRenderer::CollectTrees(TreeBinaryTree* node, const Plane planes[6], std::vector<uint32_t>& billboards,
                                const Vector3f& p)
{
    if (node == nullptr)
        return;
    const float d2 = TreeNodeSqrDistanceXZ(node->bounds, p);
    if (d2 > m_SqrTreeDistance)
        return;
    if (!IntersectAABBFrustumFull(node->bounds, planes))
    {
        // Their renderers are culled by the camera like any other.
        m_MeshTrees.insert(m_MeshTrees.end(), node->indices.begin(), node->indices.end());
        return;
    }
    // Inner nodes hold no indices of their own. An empty root also lands here, and its null
    // children return at once. Taking the far side first puts m_LeavesInUse in order from back to
    // front.
    if (node->indices.empty())
    {
        // The side away from the camera first.
        if (node->plane.GetDistanceToPoint(p) > 0.0f)
        {
            CollectTrees(node->right.get(), planes, billboards, p);
            CollectTrees(node->left.get(), planes, billboards, p);
        }
        else
        {
            CollectTrees(node->left.get(), planes, billboards, p);
            CollectTrees(node->right.get(), planes, billboards, p);
        }
        return;
    }
    // The nearest point of the leaf is past the switch distance, so none of its trees needs a mesh
    // and one cached billboard mesh serves them all.
    if (d2 > m_SqrBillboardDistance)
    {
        node->sortCode = CameraSector(node->bounds, p);
        UpdateLeafBillboardMesh(*node);
        // The vertices do not depend on the camera, only the triangle order does, and that changes
        // only with the sector. A newly made mesh has lastSortCode -1, which no sector equals, so
        // it gets its indices here.
        if (node->sortCode == node->lastSortCode)
            return;
        node->lastSortCode = node->sortCode;
        SortLeafTriangles(*node);
        return;
    }
    const std::vector<TreeInstance>& trees = m_Database->GetInstances();
    const std::vector<TreePrototypeData>& prototypes = m_Database->GetPrototypeData();
    // This leaf reaches inside the switch distance, so each tree is decided alone.
    for (uint32_t index : node->indices)
    {
        const TreeInstance& tree = trees[index];
        const float q = tree.cameraDistanceSqr;
        if (q >= m_SqrTreeDistance)
            continue;
        // A far tree becomes a billboard only if its own box meets the frustum. Otherwise it falls
        // through to the mesh list and is left to the camera's culling.
        if (q > m_SqrBillboardDistance)
        {
            const AABB& local = prototypes[size_t(tree.index)].bounds;
            const Vector3f s(tree.widthScale, tree.heightScale, tree.widthScale);
            const AABB box(TreeBinaryTree::TreeRoot(tree, m_Position, m_TerrainSize) + Scale(s, local.m_Center),
                           Scale(s, local.m_Extent));
            if (IntersectAABBFrustumFull(box, planes))
            {
                billboards.push_back(index);
                continue;
            }
        }
        m_MeshTrees.push_back(index);
    }
}

// Returns places in leafTrees, not tree numbers, because quad k of the leaf mesh was made from
// leafTrees[k]. In sector 5 the direction is +x, so trees at x 0.7, 0.2 and 0.5 come out as places
// 1, 2, 0, the farthest from the camera first.
std::vector<uint32_t> TreeRenderer::LeafDrawOrder(int sector, const std::vector<TreeInstance>& trees,
                                                  const std::vector<uint32_t>& leafTrees)
{
    std::vector<uint32_t> places(leafTrees.size());
    for (size_t k = 0; k < places.size(); ++k)
        places[k] = uint32_t(k);
    // Sector 4 has no far side to start from, so the list order stands.
    if (sector == 4 || sector < 0 || sector > 8)
        return places;
    const Vector3f direction = kSectorDirections[sector];
    std::vector<float> keys(places.size());
    for (size_t k = 0; k < places.size(); ++k)
        keys[k] = Dot(direction, trees[leafTrees[k]].position);
    std::sort(places.begin(), places.end(), [&keys](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    return places;
}

// Replaces the indices only; GenerateBillboardMesh must have written the vertices in the order of
// leaf.indices.
void TreeRenderer::SortLeafTriangles(TreeBinaryTree& leaf)
{
    Mesh* mesh = leaf.mesh.Deref();
    if (mesh == nullptr)
        return;
    std::vector<uint16_t> triangles;
    BillboardTrianglesInOrder(LeafDrawOrder(leaf.sortCode, m_Database->GetInstances(), leaf.indices), triangles);
    mesh->SetSubMeshCount(1);
    mesh->SetTriangles(triangles.data(), int(triangles.size()), 0, kPrimitiveTriangles, kBillboardTriangleFlags);
}

// In state 0 the mesh is built; in state -1 last frame's mesh is taken over unchanged. Either way
// the leaf counts as used in this walk.
void TreeRenderer::UpdateLeafBillboardMesh(TreeBinaryTree& leaf)
{
    if (leaf.meshState == 0)
    {
        leaf.DestroyMesh();
        Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemGeometry, kCreateObjectDefault));
        mesh->ResetToDefaults();
        mesh->SetHideFlags(kBillboardMeshHideFlags);
        mesh->SetName("tree billboard");
        mesh->AwakeAfterLoad(4);
        GenerateBillboardMesh(*mesh, leaf.indices, false);
        leaf.mesh = mesh;
        // The mesh was made without indices, so SortLeafTriangles has to run even if the camera's
        // sector is the same as before.
        leaf.lastSortCode = -1;
    }
    leaf.meshState = 1;
    m_LeavesInUse.push_back(&leaf);
}

// Writes four vertices per tree, all at its root. The offsets that spread them into a quad travel
// in the texture coordinates, so the mesh stays valid while the camera turns.
void TreeRenderer::GenerateBillboardMesh(Mesh& mesh, const std::vector<uint32_t>& list, bool withIndices) const
{
    const std::vector<TreeInstance>& trees = m_Database->GetInstances();
    const std::vector<TreePrototypeData>& prototypes = m_Database->GetPrototypeData();
    const std::vector<Rectf>* rects = m_Imposter != nullptr ? &m_Imposter->GetUVRects() : nullptr;
    const uint32_t vertexCount = uint32_t(list.size() * 4);
    mesh.Clear(true);
    mesh.ApplyVertexLayout(vertexCount, kBillboardChannels);
    const VertexData& data = mesh.GetVertexData();
    StrideIterator<Vector3f> positions = data.GetVertexBegin();
    StrideIterator<ColorRGBA32> colors = data.GetColorBegin();
    StrideIterator<Vector2f> uv0 = data.GetUVBegin(0);
    StrideIterator<Vector2f> uv1 = data.GetUVBegin(1);

    AABB bounds(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    for (size_t k = 0; k < list.size(); ++k)
    {
        const TreeInstance& tree = trees[list[k]];
        const TreePrototypeData& prototype = prototypes[size_t(tree.index)];
        const float h = prototype.treeHeight, v = prototype.treeVisibleHeight, w = prototype.treeWidth;
        const float S = std::max(h, w);
        const Rectf rect = rects != nullptr && size_t(tree.index) < rects->size() ? (*rects)[size_t(tree.index)] : Rectf(0, 0, 0, 0);
        const Vector3f root = TreeBinaryTree::TreeRoot(tree, m_Position, m_TerrainSize);
        // Tree colour times lightmap colour, rounded: 200 with 128 gives 100.
        auto channel = [](uint8_t c, uint8_t l) {
            const float value = std::clamp((c / 255.0f) * (l / 255.0f), 0.0f, 1.0f);
            return uint8_t(value * 255.0f + 0.5f);
        };
        const ColorRGBA32 color(channel(tree.color.r, tree.lightmapColor.r), channel(tree.color.g, tree.lightmapColor.g),
                                channel(tree.color.b, tree.lightmapColor.b), channel(tree.color.a, tree.lightmapColor.a));
        const float halfImage = 0.5f * tree.widthScale * S;
        const float halfWidth = 0.5f * w * tree.widthScale;
        // The quad covers the square the imposter camera saw, measured from the root. With h = 6,
        // v = 5 and w = 10, S is 10 and the quad runs from -3 to 7: centre 2, which is v - h / 2
        // as in RenderPrototype.
        const float bottom = -tree.heightScale * ((h - v) + (S - h) * 0.5f);
        const float top = tree.heightScale * (v + (S - h) * 0.5f);
        const Vector2f first[4] = {Vector2f(rect.x, -halfImage), Vector2f(rect.x + rect.width, -halfImage),
                                   Vector2f(rect.x, halfImage), Vector2f(rect.x + rect.width, halfImage)};
        const Vector2f second[4] = {Vector2f(-halfWidth, bottom), Vector2f(halfWidth, bottom), Vector2f(-halfWidth, top),
                                    Vector2f(halfWidth, top)};
        for (int corner = 0; corner < 4; ++corner)
        {
            // The corner order, bottom pair then top pair, is what BillboardTrianglesInOrder
            // expects.
            const size_t i = 4 * k + size_t(corner);
            positions[i] = root;
            colors[i] = color;
            uv0[i] = first[corner];
            uv1[i] = second[corner];
        }
        // The vertices all sit at the root, so bounds taken from them would miss the tree's size;
        // the box is worked out from its scaled measures.
        const AABB box(Vector3f(root.x, root.y + tree.heightScale * (v - h * 0.5f), root.z),
                       Vector3f(halfWidth, 0.5f * h * tree.heightScale, halfWidth));
        // The first box replaces the zero box, which would otherwise stretch the bounds to the
        // world origin. An empty list keeps the zero box.
        if (k == 0)
            bounds = box;
        else
        {
            bounds.Encapsulate(box.GetMin());
            bounds.Encapsulate(box.GetMax());
        }
    }
    // Set before any triangles, whose sub-mesh bounds are taken from the mesh bounds.
    mesh.SetBounds(bounds);
    mesh.SetChannelsDirty(kBillboardChannels, withIndices);
    if (!withIndices)
        return;
    std::vector<uint32_t> places(list.size());
    for (size_t k = 0; k < places.size(); ++k)
        places[k] = uint32_t(k);
    std::vector<uint16_t> triangles;
    BillboardTrianglesInOrder(places, triangles);
    mesh.SetSubMeshCount(1);
    mesh.SetTriangles(triangles.data(), int(triangles.size()), 0, kPrimitiveTriangles, kBillboardTriangleFlags);
}

// The axes come from the imposter, not the viewing camera: the picture may lag by up to a tenth of
// a degree and ignores roll, and the quads must face the way it was taken. The position is the
// viewing camera's own. The two billboard parameters ride in the w of cameraPos and cameraUp.
void TreeRenderer::SetBillboardProperties(Camera& camera)
{
    if (m_Imposter == nullptr || !m_Imposter->IsValid())
        return;
    const Matrix4x4f& axes = m_Imposter->GetCameraToWorld();
    const Vector2f params = m_Imposter->GetBillboardParams();
    const Vector3f position = camera.GetGameObject().GetTransformPtr()->GetPosition();
    const TreeRendererPropertyNames& names = TreeRendererNames();
    m_PropertyBlock.Clear();
    AddTreeVector(m_PropertyBlock, names.cameraRight, axes.Get(0, 0), axes.Get(1, 0), axes.Get(2, 0), 0.0f);
    AddTreeVector(m_PropertyBlock, names.cameraUp, axes.Get(0, 1), axes.Get(1, 1), axes.Get(2, 1), params.y);
    AddTreeVector(m_PropertyBlock, names.cameraFront, axes.Get(0, 2), axes.Get(1, 2), axes.Get(2, 2), 0.0f);
    AddTreeVector(m_PropertyBlock, names.cameraPos, position.x, position.y, position.z, params.x);
    AddTreeVector(m_PropertyBlock, names.distances, m_SqrTreeDistance, 0.0f, 0.0f, 0.0f);
}

void TreeRenderer::DrawBillboardMesh(Mesh& mesh, int layer, Camera& camera)
{
    // The block's values are copied into the queued renderer.
    DrawMeshIntermediate(Matrix4x4f::identity, &mesh, m_BillboardMaterial.GetInstanceID(), layer, true, true, 0, &camera,
                         &m_PropertyBlock);
}

// Leaves that fell out of use already lost their meshes in CollectVisibleTrees, so the list covers
// those still held. State 0 makes a leaf build its mesh again if it is reached later.
void TreeRenderer::CleanupBillboardMeshes()
{
    for (TreeBinaryTree* leaf : m_LeavesInUse)
        if (leaf->meshState != 0)
        {
            leaf->DestroyMesh();
            leaf->meshState = 0;
        }
    m_LeavesInUse.clear();
    // Null when the mesh was not made or the engine has already destroyed it.
    if (Mesh* mesh = m_BillboardMesh.Deref())
        DeleteObject(mesh);
    m_BillboardMesh = PPtr<Mesh>();
}
