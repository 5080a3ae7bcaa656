/*
 * Keeps a terrain's trees consistent with its prototypes and builds the render data of the
 * prototypes from their prefabs. Changes to the instances end in ValidateTrees, which clamps and
 * drops, and then in a kTerrainTreesChanged notice; a change of prototypes ends in
 * RefreshPrototypes, which sends kTerrainRebuildAll. A tree refers to its prototype by index, and
 * the render records stand in the same order, so a prototype that failed to load still keeps its
 * place. A tree's height is a fraction of the terrain's height range, taken from the heightmap.
 */
#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
const FastPropertyName& ColorProperty()
{
    static const FastPropertyName name = MakePropertyName("_Color");
    return name;
}

const FastPropertyName& CutoffProperty()
{
    static const FastPropertyName name = MakePropertyName("_Cutoff");
    return name;
}

// If the object is already gone, Deref gives null and only the reference is reset, so a second
// call does nothing more.
void DestroyMaterial(PPtr<Varav::Material>& material)
{
    if (Varav::Material* object = material.Deref())
        DeleteObject(object);
    material = PPtr<Varav::Material>();
}

void DestroyMaterials(std::vector<PPtr<Varav::Material>>& list)
{
    for (PPtr<Varav::Material>& material : list)
        DestroyMaterial(material);
    list.clear();
}

bool HasValidPrototypeIndex(const TreeInstance& tree, size_t prototypeCount)
{
    return tree.index >= 0 && size_t(tree.index) < prototypeCount;
}
} // namespace

// Frees the copies made by SetupMaterial; the prefab's own materials are not touched.
TreePrototypeData::~TreePrototypeData()
{
    DestroyMaterials(imposterMaterials);
    DestroyMaterials(materials);
}

// Fills a fresh record and logs the reason when it has to stop early. A stop at a missing material
// leaves the mesh set but the material lists empty, so a set mesh alone does not prove the record
// complete.
void TreePrototypeData::Setup(const PPtr<Varav::GameObject>& source, float bend, TerrainData* owner)
{
    prefab = source;
    Varav::GameObject* gameObject = prefab.Deref();
    if (gameObject == nullptr)
    {
        ErrorStringObject(FormatString("A tree couldn't be loaded because the prefab is missing.\nPlease select any "
                                       "instance of the %s asset in a scene and make it reference only tree prefabs "
                                       "that exist.",
                                       owner != nullptr ? owner->GetName() : ""),
                          owner != nullptr ? owner->GetInstanceID() : 0);
        return;
    }

    const std::string name = gameObject->GetName();
    // Lookup by derived class also accepts subclasses, so a MeshRenderer is found as a Renderer.
    MeshFilter* filter = static_cast<MeshFilter*>(gameObject->FindComponentDerived(MeshFilter::kClassID));
    Renderer* renderer = static_cast<Renderer*>(gameObject->FindComponentDerived(Renderer::kClassID));
    Mesh* sharedMesh = filter != nullptr ? filter->GetSharedMesh().Deref() : nullptr;
    if (sharedMesh == nullptr || renderer == nullptr)
    {
        WarningStringObject("The tree " + name + " couldn't be instanced because the prefab contains no valid mesh renderer",
                            gameObject->GetInstanceID());
        return;
    }
    mesh = PPtr<Mesh>(sharedMesh);

    // All slots are checked before the lists are sized, so a missing material does not leave them
    // half filled.
    const int slots = renderer->GetMaterialCount();
    for (int j = 0; j < slots; ++j)
        if (PPtr<Varav::Material>(renderer->GetMaterial(j)).Deref() == nullptr)
        {
            WarningStringObject("The tree " + name + " couldn't be instanced because one of the materials is missing",
                                gameObject->GetInstanceID());
            return;
        }

    inverseAlphaCutoff.resize(size_t(slots), 0.0f);
    materials.resize(size_t(slots));
    materialColors.resize(size_t(slots), ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
    imposterMaterials.resize(size_t(slots));
    for (int j = 0; j < slots; ++j)
    {
        Varav::Material* material = PPtr<Varav::Material>(renderer->GetMaterial(j)).Deref();
        // A missing billboard shader only earns a warning; the record is still completed.
        if (!SetupMaterial(j, *material))
            WarningStringObject("The tree " + name +
                                    " must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will "
                                    "not work correctly.",
                                gameObject->GetInstanceID());
    }

    bounds = sharedMesh->GetBounds();
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    // Extents are half sizes. With a centre y of 4 and an extent y of 5 the tree is 10 high, but
    // only 9 of that lies above its pivot.
    treeHeight = 2.0f * e.y;
    treeVisibleHeight = c.y + e.y;
    // The farthest distance from the pivot along x or z, as the mesh need not be centred on it. A
    // centre x of 1 with an extent of 2 runs from -1 to 3; if z reaches less far, reach is 3 and
    // the width 5.7.
    const float reach = std::max({std::fabs(c.x - e.x), std::fabs(c.x + e.x), std::fabs(c.z - e.z), std::fabs(c.z + e.z)});
    treeWidth = 1.9f * reach;
    treeAspectRatio = treeWidth / treeHeight;
    bendFactor = bend;
}

bool TreePrototypeData::SetupMaterial(int slot, Varav::Material& material)
{
    // A slot outside the lists changes nothing and returns true, so the caller does not warn about
    // its shader.
    if (slot < 0 || size_t(slot) >= materials.size())
        return true;
    const size_t j = size_t(slot);
    materialColors[j] = material.HasProperty(ColorProperty()) ? material.GetColor(ColorProperty())
                                                              : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    // A cutoff of 0.25 gives 2 and one of 0.5 gives 1, the same value as for a material without a
    // cutoff.
    inverseAlphaCutoff[j] = material.HasProperty(CutoffProperty()) ? 0.5f / material.GetFloat(CutoffProperty()) : 1.0f;

    // The old copies are destroyed before they are replaced, so setting up a slot again does not
    // leak them.
    DestroyMaterial(materials[j]);
    materials[j] = Varav::Material::CreateWithMaterial(&material, kTerrainOwnObjectHideFlags);
    DestroyMaterial(imposterMaterials[j]);
    Varav::Material* imposter = Varav::Material::CreateWithMaterial(&material, kTerrainOwnObjectHideFlags);
    imposterMaterials[j] = imposter;

    Shader* shader = imposter->GetShader();
    Shader* billboard = shader != nullptr ? shader->GetDependencyShader("BillboardShader") : nullptr;
    if (billboard == nullptr)
        return false;
    // Only the imposter copy changes shader; the copy in materials and the prefab's material keep
    // theirs.
    imposter->SetShader(billboard);
    return true;
}

TreeDatabase::~TreeDatabase()
{
    m_PrototypeData.clear();
}

void TreeDatabase::RefreshPrototypes()
{
    m_PrototypeData.clear();
    // The records can be neither copied nor moved, so the list cannot be resized. A new vector of
    // the right length is built in place and swapped in, after the clear above has freed the old
    // material copies.
    std::vector<TreePrototypeData>(m_TreePrototypes.size()).swap(m_PrototypeData);
    for (size_t i = 0; i < m_TreePrototypes.size(); ++i)
        m_PrototypeData[i].Setup(m_TreePrototypes[i].prefab, m_TreePrototypes[i].bendFactor, m_TerrainData);
    if (m_TerrainData != nullptr)
        m_TerrainData->NotifyUsers(kTerrainRebuildAll);
}

// Sends no notice itself; callers do that once the list is valid.
void TreeDatabase::ValidateTrees()
{
    // A set reports each bad index once: a hundred trees with the missing index 7 give a single
    // error.
    std::set<int> invalid;
    const size_t prototypeCount = m_TreePrototypes.size();
    std::vector<TreeInstance> kept;
    kept.reserve(m_TreeInstances.size());
    for (TreeInstance& tree : m_TreeInstances)
    {
        tree.position.x = std::clamp(tree.position.x, 0.0f, 1.0f);
        tree.position.y = std::clamp(tree.position.y, 0.0f, 1.0f);
        tree.position.z = std::clamp(tree.position.z, 0.0f, 1.0f);
        if (HasValidPrototypeIndex(tree, prototypeCount))
            kept.push_back(tree);
        else
            invalid.insert(tree.index);
    }
    // Clamping was done in place, so the current list is already right unless a tree was dropped.
    if (kept.size() != m_TreeInstances.size())
        m_TreeInstances.swap(kept);
    for (int index : invalid)
        ErrorString(FormatString("Tree removed: invalid prototype index %d", index));
}

float TreeDatabase::GroundHeight(float x, float z) const
{
    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    const float scaleY = heightmap.GetScale().y;
    // A flat terrain has no height range to be a fraction of: its trees stand at the bottom.
    if (scaleY == 0.0f)
        return 0.0f;
    // An interpolated height of 150 with a scale of 600 gives 0.25, in the same 0..1 range as the
    // stored positions.
    return heightmap.GetInterpolatedHeight(x, z) / scaleY;
}

// The new heights are set first, so that ValidateTrees clamps them too before the users are told.
void TreeDatabase::RecalculateTreePositions()
{
    for (TreeInstance& tree : m_TreeInstances)
        tree.position.y = GroundHeight(tree.position.x, tree.position.z);
    ValidateTrees();
    m_TerrainData->NotifyUsers(kTerrainTreesChanged);
}

void TreeDatabase::UpdateTreeInstances()
{
    ValidateTrees();
    m_TerrainData->NotifyUsers(kTerrainTreesChanged);
}

// The caller's y is ignored and replaced by the ground height. An unknown prototype is refused
// before the list is touched.
bool TreeDatabase::AddTree(const TreeInstance& tree)
{
    if (!HasValidPrototypeIndex(tree, m_TreePrototypes.size()))
    {
        ErrorString(FormatString("Cannot add tree instance: invalid prototype index %d", tree.index));
        return false;
    }
    m_TreeInstances.push_back(tree);
    // The reference is used only up to ValidateTrees, which may swap the list's storage.
    TreeInstance& added = m_TreeInstances.back();
    added.position.y = GroundHeight(added.position.x, added.position.z);
    ValidateTrees();
    m_TerrainData->NotifyUsers(kTerrainTreesChanged);
    return true;
}

// Distances are measured in normalized units, so the circle stretches with the terrain: a radius
// of 0.1 on a terrain of 1000 by 500 reaches 100 units along x and 50 along z. Returns the number
// of trees removed.
int TreeDatabase::RemoveTrees(float x, float z, float radius, int prototype)
{
    std::vector<TreeInstance> kept;
    kept.reserve(m_TreeInstances.size());
    for (const TreeInstance& tree : m_TreeInstances)
    {
        const float dx = tree.position.x - x;
        const float dz = tree.position.z - z;
        const bool matches = prototype == -1 || prototype == tree.index;
        // A tree exactly on the radius is removed as well.
        if (!(matches && dx * dx + dz * dz <= radius * radius))
            kept.push_back(tree);
    }
    const int removed = int(m_TreeInstances.size() - kept.size());
    // With no match the list stays as it is and the users get no notice, which spares them
    // needless work.
    if (removed == 0)
        return 0;
    m_TreeInstances.swap(kept);
    ValidateTrees();
    m_TerrainData->NotifyUsers(kTerrainTreesChanged);
    return removed;
}

void TreeDatabase::SetTreePrototypes(const std::vector<TreePrototype>& prototypes)
{
    m_TreePrototypes = prototypes;
    // Checks the trees against the new prototypes before RefreshPrototypes notifies the users.
    // Going from three prototypes to two drops the trees with index 2 first, so the rebuild does
    // not meet them.
    ValidateTrees();
    RefreshPrototypes();
}

void TreeDatabase::RemoveTreePrototype(int)
{
    ErrorString("only implemented in editor");
}
