/*
 * Stores terrain detail counts in a square grid of patches and prepares the geometry and shared
 * texture atlas of the detail prototypes. A patch holds a list of prototype indices and, in the
 * same order, one block of counts for each; reads and writes of a cell rectangle are split over
 * the patches by WalkPatches. CheckAfterRead repairs loaded data so that the other methods can
 * index it. For a load, SetupPreloadTextureAtlasData may pack the atlas on the loading thread, and
 * RefreshPrototypes on the main thread then registers it, or packs one itself when there is none.
 */
#include "Runtime/Terrain/DetailDatabase.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/LoadingThreadDeref.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
const int kAtlasWrapClamp = 1;
// Both packing paths use this limit, so an atlas made on the loading thread and one made on the
// main thread obey the same maximum.
const int kMaxAtlasSize = 2048;

const FastPropertyName& DetailMainTexProperty()
{
    static const FastPropertyName name = MakePropertyName("_MainTex");
    return name;
}

int Clamp(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

// Copies one vertex attribute out of the mesh's strided vertex data into a tightly packed array.
// The iterator must cover count elements, as nothing here checks it.
template <class T>
void CopyChannel(std::vector<T>& out, StrideIterator<T> begin, size_t count)
{
    out.resize(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = begin[i];
}

// Drops what a failed setup may have filled in before it gave up, so the prototype has no
// triangles to place and no uvs for MapUVs to move.
void ClearGeometry(DetailPrototype& prototype)
{
    prototype.vertices.clear();
    prototype.uvs.clear();
    prototype.colors.clear();
    prototype.triangles.clear();
}
} // namespace

DetailDatabase::~DetailDatabase()
{
    DeleteObject(GetAtlasTexture());
    m_AtlasTexture = nullptr;
}

Texture2D* DetailDatabase::GetAtlasTexture() const
{
    // A registered atlas can be destroyed by others while the raw pointer stays set, so the
    // pointer is trusted only while its ID still finds a loaded object. An ID of 0 marks an atlas
    // from the loading thread that is not registered yet; there is nothing to look up, and the
    // pointer is answered as it is.
    if (m_AtlasInstanceID != 0 && Object::FindLoadedObject(m_AtlasInstanceID) == nullptr)
        return nullptr;
    return m_AtlasTexture;
}

// Sets a new grid and discards all painted counts, since the old blocks have another size and
// place.
void DetailDatabase::SetDetailResolution(int resolution, int resolutionPerPatch)
{
    m_PatchSamples = Clamp(resolutionPerPatch, kMinPatchSamples, kMaxPatchSamples);
    // A per-patch resolution of 0 or less would be a division by zero or a negative patch count:
    // the clamped patch side stands in for it.
    const int divisor = resolutionPerPatch > 0 ? resolutionPerPatch : m_PatchSamples;
    // Integer division drops a remainder: a resolution of 100 with 16 samples a patch gives 6
    // patches a side, which cover 96 cells.
    m_PatchCount = Clamp(resolution / divisor, 0, kMaxPatchCount);
    m_Patches.clear();
    m_Patches.resize(size_t(m_PatchCount) * size_t(m_PatchCount));
}

// Answers the first inconsistency found, or an empty text for sound data. The ranges are checked
// first, so the products of patch and sample counts below work on bounded values.
std::string DetailDatabase::DescribeDamage() const
{
    const int P = m_PatchCount;
    const int S = m_PatchSamples;
    if (S < kMinPatchSamples || S > kMaxPatchSamples)
        return FormatString("%d samples a patch, where a patch has %d to %d", S, int(kMinPatchSamples), int(kMaxPatchSamples));
    if (P < 0 || P > kMaxPatchCount)
        return FormatString("a patch count of %d, where it is 0 to %d", P, int(kMaxPatchCount));
    if (m_Patches.size() != size_t(P) * size_t(P))
        return FormatString("a patch count of %d with %zu patches stored, where %d x %d are", P, m_Patches.size(), P, P);
    const size_t block = size_t(S) * size_t(S);
    for (size_t i = 0; i < m_Patches.size(); ++i)
    {
        const DetailPatch& patch = m_Patches[i];
        // Each layer owns one block of S x S counts: with 16 samples a side, a patch of 2 layers
        // must store 512. GetLayer and SetLayers compute offsets from this rule without checking
        // it again.
        if (patch.numberOfObjects.size() != patch.layerIndices.size() * block)
            return FormatString("patch %zu has %zu layers and %zu counts stored, where a layer has %d x %d", i,
                                patch.layerIndices.size(), patch.numberOfObjects.size(), S, S);
        for (size_t k = 0; k < patch.layerIndices.size(); ++k)
            if (patch.layerIndices[k] >= m_DetailPrototypes.size())
                return FormatString("patch %zu has a layer of prototype %d, where there are %zu prototypes", i,
                                    int(patch.layerIndices[k]), m_DetailPrototypes.size());
    }
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        const int mode = m_DetailPrototypes[i].renderMode;
        if (mode < 0 || mode >= kDetailRenderModeCount)
            return FormatString("prototype %zu has render mode %d, where it is 0 to %d", i, mode, kDetailRenderModeCount - 1);
    }
    return std::string();
}

// Brings freshly read data into a state the rest of the class can index, and answers false if
// anything had to be changed. With report false the same repairs are made silently. The tree
// database must already be attached and hold its prototypes, because the trees are checked against
// them.
bool DetailDatabase::CheckAfterRead(const char* assetName, const std::string& inFile, bool report)
{
    bool whole = true;
    const std::string damage = DescribeDamage();
    if (!damage.empty())
    {
        if (report)
            ErrorString(FormatString("Terrain data '%s'%s has a damaged detail database (%s); its details are reset to empty.",
                                     assetName, inFile.c_str(), damage.c_str()));
        // An empty grid of the stored size keeps a script's reads of the layers answering zeros;
        // a grid that does not agree with its own counts has no size to keep.
        const bool gridSound = m_PatchSamples >= kMinPatchSamples && m_PatchSamples <= kMaxPatchSamples &&
                               m_PatchCount >= 0 && m_PatchCount <= kMaxPatchCount &&
                               m_Patches.size() == size_t(m_PatchCount) * size_t(m_PatchCount);
        const size_t patches = gridSound ? m_Patches.size() : 0;
        m_Patches.clear();
        m_Patches.resize(patches);
        if (!gridSound)
        {
            m_PatchCount = 0;
            m_PatchSamples = kMinPatchSamples;
        }
        // The patches no longer refer to any prototype, so the list can go, and with it the
        // textures that a preload would have packed for it.
        m_DetailPrototypes.clear();
        m_PreloadTextureAtlasData.clear();
        whole = false;
    }
    std::vector<TreeInstance>& trees = m_TreeDatabase->GetInstances();
    const size_t prototypes = m_TreeDatabase->GetTreePrototypes().size();
    const auto unknown = [prototypes](const TreeInstance& tree) { return tree.index < 0 || size_t(tree.index) >= prototypes; };
    const auto first = std::find_if(trees.begin(), trees.end(), unknown);
    if (first != trees.end())
    {
        // Copied before remove_if, which moves kept trees over the removed ones, so that the
        // iterator may afterwards point at a different tree.
        const int firstIndex = first->index;
        const auto kept = std::remove_if(trees.begin(), trees.end(), unknown);
        const size_t dropped = size_t(trees.end() - kept);
        trees.erase(kept, trees.end());
        if (report)
            ErrorString(FormatString("Terrain data '%s'%s has %zu tree instance(s) of prototypes it does not have (the first "
                                     "of prototype %d, where there are %zu prototypes); they are dropped.",
                                     assetName, inFile.c_str(), dropped, firstIndex, prototypes));
        whole = false;
    }
    // A position or scale that is no number reaches the tree renderer's bounds, sort and billboards.
    const auto unplaced = [](const TreeInstance& tree) {
        // Infinities are rejected as well as NaN. Trees with an unknown prototype are already
        // gone, so no tree is counted in both messages.
        return !std::isfinite(tree.position.x) || !std::isfinite(tree.position.y) || !std::isfinite(tree.position.z) ||
               !std::isfinite(tree.widthScale) || !std::isfinite(tree.heightScale);
    };
    const auto firstUnplaced = std::find_if(trees.begin(), trees.end(), unplaced);
    if (firstUnplaced != trees.end())
    {
        const TreeInstance tree = *firstUnplaced;
        const auto kept = std::remove_if(trees.begin(), trees.end(), unplaced);
        const size_t dropped = size_t(trees.end() - kept);
        trees.erase(kept, trees.end());
        if (report)
            ErrorString(FormatString("Terrain data '%s'%s has %zu tree instance(s) at a position or scale that is no number (the first "
                                     "at (%g, %g, %g), scaled %g wide and %g high); they are dropped.",
                                     assetName, inFile.c_str(), dropped, tree.position.x, tree.position.y, tree.position.z,
                                     tree.widthScale, tree.heightScale));
        whole = false;
    }
    return whole;
}

bool DetailDatabase::IsPatchEmpty(int px, int py) const
{
    return GetPatch(px, py).layerIndices.empty();
}

bool DetailDatabase::IsPatchDirty(int px, int py) const
{
    return GetPatch(px, py).dirty;
}

void DetailDatabase::ResetDirtyDetails()
{
    for (DetailPatch& patch : m_Patches)
        patch.dirty = false;
}

// Calls visit for each patch the rectangle overlaps, with the patch's index in row-major order,
// its grid position and the overlap in the patch's own cells. The upper bounds x1 and y1 are
// exclusive. Answers false, after an error, when there is no grid.
template <class Visitor>
bool DetailDatabase::WalkPatches(int x, int y, int width, int height, Visitor&& visit) const
{
    const int P = m_PatchCount;
    const int S = m_PatchSamples;
    if (P < 1)
    {
        ErrorString("Terrain has zero detail resolution");
        return false;
    }
    const int rowFirst = Clamp(y / S, 0, P - 1);
    // The end of the rectangle is exclusive, so this may name one row too many when the end falls
    // on a patch border. With 16 samples, y = 0 and height = 16 give row 1, whose overlap is empty
    // and is skipped below.
    const int rowLast = Clamp((y + height) / S, 0, P - 1);
    const int columnFirst = Clamp(x / S, 0, P - 1);
    const int columnLast = Clamp((x + width) / S, 0, P - 1);
    for (int py = rowFirst; py <= rowLast; ++py)
        for (int px = columnFirst; px <= columnLast; ++px)
        {
            // The rectangle is shifted into the patch's own cells and cut to its sides. With 16
            // samples, x = 10 and width = 12, patch 0 gets cells 10 to 15 and patch 1 gets cells 0
            // to 5.
            const int x0 = Clamp(x - px * S, 0, S - 1);
            const int x1 = Clamp(x + width - px * S, 0, S);
            const int y0 = Clamp(y - py * S, 0, S - 1);
            const int y1 = Clamp(y + height - py * S, 0, S);
            if (x0 >= x1 || y0 >= y1)
                continue;
            visit(size_t(px + py * P), px, py, x0, x1, y0, y1);
        }
    return true;
}

// Answers the slot of the prototype in this patch, or -1. A slot is the position in the patch's
// list and differs from the prototype's own index.
int DetailDatabase::FindLayerIndex(const DetailPatch& patch, int prototype)
{
    for (size_t k = 0; k < patch.layerIndices.size(); ++k)
        if (patch.layerIndices[k] == prototype)
            return int(k);
    return -1;
}

// Appends a layer of zeros and answers its slot. The prototype must fit in a byte and not be in
// the patch yet; SetLayers ensures both. The resize may move the counts, so pointers into them
// must be taken afterwards.
int DetailDatabase::AddLayerIndex(int prototype, DetailPatch& patch)
{
    patch.layerIndices.push_back(uint8_t(prototype));
    patch.numberOfObjects.resize(patch.numberOfObjects.size() + size_t(m_PatchSamples) * size_t(m_PatchSamples), 0);
    return int(patch.layerIndices.size()) - 1;
}

// Removes the layer's block and its list entry together, which keeps the two arrays in step. Later
// layers move down by one slot, so slots found earlier for this patch no longer hold.
void DetailDatabase::RemoveLayerIndex(int slot, DetailPatch& patch)
{
    const size_t block = size_t(m_PatchSamples) * size_t(m_PatchSamples);
    const size_t begin = std::min(size_t(slot) * block, patch.numberOfObjects.size());
    const size_t end = std::min(begin + block, patch.numberOfObjects.size());
    patch.numberOfObjects.erase(patch.numberOfObjects.begin() + long(begin), patch.numberOfObjects.begin() + long(end));
    patch.layerIndices.erase(patch.layerIndices.begin() + slot);
}

// Finds the prototypes that have a layer in any patch the rectangle overlaps. The test is per
// patch: a prototype counts even if its cells inside the rectangle are all zero. A null array
// gives just the count, with which a caller can size the array for a second call.
int DetailDatabase::GetSupportedLayers(int x, int y, int width, int height, int* prototypeIndices) const
{
    // One flag for each prototype merges repeats from several patches and yields the indices in
    // ascending order.
    std::vector<bool> used(m_DetailPrototypes.size(), false);
    const bool walked = WalkPatches(x, y, width, height, [&](size_t index, int, int, int, int, int, int) {
        for (uint8_t prototype : m_Patches[index].layerIndices)
            if (prototype < used.size())
                used[prototype] = true;
    });
    if (!walked)
        return 0;
    int count = 0;
    for (size_t i = 0; i < used.size(); ++i)
        if (used[i])
        {
            if (prototypeIndices != nullptr)
                prototypeIndices[count] = int(i);
            ++count;
        }
    return count;
}

// Copies one prototype's counts into an array of width x height, row by row. Patches without this
// layer write nothing, so the caller has to fill the array with zeros first.
void DetailDatabase::GetLayer(int x, int y, int width, int height, int prototype, int* counts) const
{
    const int S = m_PatchSamples;
    WalkPatches(x, y, width, height, [&](size_t index, int px, int py, int x0, int x1, int y0, int y1) {
        const DetailPatch& patch = m_Patches[index];
        for (size_t k = 0; k < patch.layerIndices.size(); ++k)
        {
            if (patch.layerIndices[k] != prototype)
                continue;
            // The target index is relative to the rectangle, the source index to the patch. With
            // 16 samples and x = 20, cell 4 of patch column 1 lands in output column 16 + 4 - 20 =
            // 0. In the source, layer slot 1 at row 2, column 3 is (16 + 2) * 16 + 3 = 291.
            for (int ly = y0; ly < y1; ++ly)
                for (int lx = x0; lx < x1; ++lx)
                    counts[(py * S + ly - y) * width + (px * S + lx - x)] =
                        patch.numberOfObjects[(k * S + size_t(ly)) * S + size_t(lx)];
        }
    });
}

// Writes one prototype's counts from an array laid out as in GetLayer, then notifies the terrain's
// users. Layers are created and removed on the way, so that a patch lists just the prototypes with
// something in it once it has been written.
void DetailDatabase::SetLayers(int x, int y, int width, int height, int prototype, const int* counts)
{
    // A slot holds its prototype as a byte: an index outside the list, negative or past 255
    // would name another prototype.
    if (prototype < 0 || prototype > 255 || size_t(prototype) >= m_DetailPrototypes.size())
    {
        ErrorString("Detail index out of bounds in DetailDatabase.SetLayers");
        return;
    }
    const int S = m_PatchSamples;
    const bool walked = WalkPatches(x, y, width, height, [&](size_t index, int px, int py, int x0, int x1, int y0, int y1) {
        DetailPatch& patch = m_Patches[index];
        int slot = FindLayerIndex(patch, prototype);
        if (slot < 0)
            slot = AddLayerIndex(prototype, patch);
        // Taken after AddLayerIndex, whose resize may reallocate the counts.
        uint8_t* cells = patch.numberOfObjects.data() + size_t(slot) * S * S;
        for (int ly = y0; ly < y1; ++ly)
            for (int lx = x0; lx < x1; ++lx)
            {
                // Counts are stored as bytes, so 300 becomes 255 and -5 becomes 0 instead of
                // wrapping around.
                const uint8_t value = uint8_t(Clamp(counts[(py * S + ly - y) * width + (px * S + lx - x)], 0, 255));
                uint8_t& stored = cells[ly * S + lx];
                // Just a real change marks the patch, so writing the same values again leaves it
                // unmarked.
                if (stored != value)
                {
                    stored = value;
                    patch.dirty = true;
                }
            }
        // This also takes back a layer added a moment ago when all the values written were zero;
        // such a patch ends as it began and is not marked dirty.
        if (std::all_of(cells, cells + size_t(S) * S, [](uint8_t c) { return c == 0; }))
            RemoveLayerIndex(slot, patch);
    });
    if (!walked)
        return;
    // The dirty flags are still set during the notification, so users can ask IsPatchDirty which
    // patches changed. Clearing them earlier would hide the change.
    if (m_TerrainData != nullptr)
        m_TerrainData->NotifyUsers(kTerrainDetailsChanged);
    ResetDirtyDetails();
}

// Replaces the list and rebuilds geometry and atlas before the users are notified, so they find
// the new prototypes ready. Patches keep their layer indices, which refer to positions in the
// list.
void DetailDatabase::SetDetailPrototypes(const std::vector<DetailPrototype>& prototypes)
{
    m_DetailPrototypes = prototypes;
    RefreshPrototypes();
    if (m_TerrainData != nullptr)
        m_TerrainData->NotifyUsers(kTerrainRebuildAll);
}

void DetailDatabase::RemoveDetailPrototype(int)
{
    ErrorString("only implemented in editor");
}

void DetailDatabase::UpdateDetailPrototypesIfDirty()
{
    if (m_IsPrototypesDirty)
        RefreshPrototypes();
}

// Fills the prototype's geometry from its mesh object, or with a standing quad for a texture
// prototype, and answers the texture to pack. On failure some arrays may already be filled;
// RefreshPrototypes clears them. The uvs are written in the source texture's own space and are
// moved into the atlas later.
bool DetailDatabase::SetupPrototype(DetailPrototype& prototype, Texture2D*& texture, std::string& failure)
{
    texture = nullptr;
    Varav::GameObject* object = prototype.usePrototypeMesh != 0 ? prototype.prototype.Deref() : nullptr;
    if (object != nullptr)
    {
        const std::string name = object->GetName();
        Renderer* renderer = static_cast<Renderer*>(object->FindComponentDerived(Renderer::kClassID));
        if (renderer == nullptr)
        {
            failure = "Missing renderer " + name;
            return false;
        }
        // A prototype gets one rectangle in the atlas, so it can carry the texture of just one
        // material.
        if (renderer->GetMaterialCount() != 1)
        {
            failure = name + " must have exactly one material.";
            return false;
        }
        Varav::Material* material = PPtr<Varav::Material>(renderer->GetMaterial(0)).Deref();
        if (material == nullptr)
        {
            failure = "Missing material " + name;
            return false;
        }
        MeshFilter* filter = static_cast<MeshFilter*>(object->FindComponentDerived(MeshFilter::kClassID));
        if (filter == nullptr)
        {
            failure = "Missing mesh filter " + name;
            return false;
        }
        Mesh* mesh = filter->GetSharedMesh().Deref();
        if (mesh == nullptr)
        {
            failure = "Missing mesh " + name;
            return false;
        }
        const VertexData& data = mesh->GetVertexData();
        if (data.HasChannel(kShaderChannelVertex))
            CopyChannel(prototype.vertices, data.GetVertexBegin(), data.GetVertexCount());
        if (!data.HasChannel(kShaderChannelVertex) || prototype.vertices.empty())
        {
            failure = "No vertices available " + name;
            return false;
        }
        const size_t n = prototype.vertices.size();
        if (data.HasChannel(kShaderChannelColor))
            mesh->GetColors32(prototype.colors);
        // Missing colors, or a number that does not match the vertices, are replaced by opaque
        // white, so each vertex has a color.
        if (prototype.colors.size() != n)
            prototype.colors.assign(n, ColorRGBA32(255, 255, 255, 255));
        if (data.HasChannel(kShaderChannelNormal))
            CopyChannel(prototype.normals, data.GetNormalBegin(), n);
        else
            prototype.normals.assign(n, Vector3f(0.0f, 1.0f, 0.0f));
        if (!data.HasChannel(kShaderChannelTexCoord0))
        {
            failure = "No uvs available " + name;
            return false;
        }
        CopyChannel(prototype.uvs, data.GetUVBegin(0), n);
        std::vector<int> triangles;
        mesh->GetTriangles(triangles);
        if (triangles.empty())
        {
            failure = "No triangles available " + name;
            return false;
        }
        prototype.triangles.assign(triangles.begin(), triangles.end());
        // May be null when the material has no such texture or it is not a Texture2D. The setup
        // still succeeds, and the null entry keeps its place in the texture list.
        texture = dynamic_cast<Texture2D*>(material->GetTexture(DetailMainTexProperty()));
        return true;
    }
    Texture2D* quadTexture = prototype.usePrototypeMesh == 0 ? prototype.prototypeTexture.Deref() : nullptr;
    if (quadTexture != nullptr)
    {
        // The quad is one unit wide, centered on x = 0, and stands on y = 0. Its corners run
        // bottom left, top left, top right, bottom right; uvs and colors below follow the same
        // order.
        prototype.vertices = {Vector3f(-0.5f, 0.0f, 0.0f), Vector3f(-0.5f, 1.0f, 0.0f), Vector3f(0.5f, 1.0f, 0.0f),
                              Vector3f(0.5f, 0.0f, 0.0f)};
        prototype.uvs = {Vector2f(0.0f, 0.0f), Vector2f(0.0f, 1.0f), Vector2f(1.0f, 1.0f), Vector2f(1.0f, 0.0f)};
        // The bottom pair is transparent in alpha, which the waving shaders read as "rooted".
        const ColorRGBA32 bottom(160, 160, 160, 0);
        const ColorRGBA32 top(255, 255, 255, 255);
        prototype.colors = {bottom, top, top, bottom};
        prototype.triangles = {0, 1, 2, 2, 3, 0};
        texture = quadTexture;
        return true;
    }
    // Reached when a mesh prototype has no object or a texture prototype has no texture. The
    // latter may still refer to an object, whose name then goes into the message.
    Varav::GameObject* named = prototype.prototype.Deref();
    failure = named != nullptr ? std::string("Missing prototype ") + named->GetName() : std::string("Missing prototype");
    return false;
}

// Moves uvs from the source texture's space into its atlas rectangle: with a rectangle at (0.5, 0)
// of size 0.25 x 0.5, the uv (1, 1) becomes (0.75, 0.5). It must run once for each fresh set of
// uvs, as a second run would shrink them again. An empty rectangle at the origin sends them all to
// (0, 0).
void DetailDatabase::MapUVs(DetailPrototype& prototype, const Rectf& rect)
{
    for (Vector2f& uv : prototype.uvs)
        uv = Vector2f(rect.x + uv.x * rect.width, rect.y + uv.y * rect.height);
}

// Rebuilds all prototypes from their sources, then obtains the atlas and maps the uvs into it.
// Three cases follow: an atlas waiting from the loading thread is registered, an existing one is
// packed again, and a missing one is created first. Each way out clears the dirty flag.
void DetailDatabase::RefreshPrototypes()
{
    const size_t count = m_DetailPrototypes.size();
    // Stays parallel to the prototype list, with null for those without a texture, so that
    // rectangle i belongs to prototype i.
    std::vector<Texture2D*> textures(count, nullptr);
    for (size_t i = 0; i < count; ++i)
    {
        DetailPrototype& prototype = m_DetailPrototypes[i];
        std::string failure;
        if (!SetupPrototype(prototype, textures[i], failure))
        {
            // The text is kept for a debugger; a missing prototype simply places nothing.
            ClearGeometry(prototype);
            textures[i] = nullptr;
        }
    }
    // What a later load packs on its loading thread.
    m_PreloadTextureAtlasData.assign(textures.begin(), textures.end());

    Texture2D* atlas = GetAtlasTexture();
    if (atlas != nullptr && atlas->GetInstanceID() == 0)
    {
        // Packed on the loading thread: it only needs its registration.
        Object::AssignNewInstanceID(atlas);
        m_AtlasInstanceID = atlas->GetInstanceID();
        atlas->SetHideFlags(kTerrainOwnObjectHideFlags);
        atlas->SetWrapMode(kAtlasWrapClamp);
        m_AtlasRects.assign(count, Rectf(0, 0, 0, 0));
        // The stored layout may have fewer entries than there are prototypes; the rest keep their
        // empty rectangles.
        for (size_t i = 0; i < count && i < m_PreloadTextureAtlasUVLayout.size(); ++i)
            m_AtlasRects[i] = m_PreloadTextureAtlasUVLayout[i];
        for (size_t i = 0; i < count; ++i)
            MapUVs(m_DetailPrototypes[i], m_AtlasRects[i]);
        atlas->AwakeAfterLoad(0);
        m_IsPrototypesDirty = false;
        return;
    }
    if (atlas == nullptr)
    {
        atlas = Texture2D::Allocate(4, kMemTexture);
        if (atlas == nullptr)
        {
            // An engine without textures (a tool writing terrain data): the geometry maps into
            // nothing, as after a failed pack.
            m_AtlasRects.assign(count, Rectf(0, 0, 0, 0));
            for (size_t i = 0; i < count; ++i)
                MapUVs(m_DetailPrototypes[i], m_AtlasRects[i]);
            m_IsPrototypesDirty = false;
            return;
        }
        atlas->SetHideFlags(kTerrainOwnObjectHideFlags);
        atlas->InitTexture(2, 2, kTexFormatARGB32, Texture2D::kInitMipMaps, 1);
        atlas->SetWrapMode(kAtlasWrapClamp);
        // Pointer and ID are set together, because GetAtlasTexture uses the ID to tell whether the
        // pointer is still valid.
        m_AtlasTexture = atlas;
        m_AtlasInstanceID = atlas->GetInstanceID();
    }
    int colorSpace = 0;
    // The atlas has a single color space setting, so one texture with a nonzero setting decides it
    // for all.
    for (Texture2D* texture : textures)
        if (texture != nullptr && texture->GetStoredColorSpace() != 0)
            colorSpace = 1;
    atlas->SetColorSpaceField(colorSpace);
    // A pack that fails writes no rectangle: the prototypes then map into nothing rather than
    // through whatever an earlier refresh left.
    m_AtlasRects.assign(count, Rectf(0, 0, 0, 0));
    if (count != 0)
        atlas->PackTextures(kMaxAtlasSize, textures.data(), int(count), m_AtlasRects.data(), 0, true, false);
    for (size_t i = 0; i < count; ++i)
        MapUVs(m_DetailPrototypes[i], m_AtlasRects[i]);
    m_IsPrototypesDirty = false;
}

// Packs the atlas ahead of time while loading. It does nothing if there are no textures or an
// atlas already exists, and RefreshPrototypes later finishes the work on the main thread.
void DetailDatabase::SetupPreloadTextureAtlasData()
{
    if (m_PreloadTextureAtlasData.empty() || m_AtlasTexture != nullptr)
        return;
    std::vector<Texture2D*> textures;
    for (PPtr<Texture2D>& entry : m_PreloadTextureAtlasData)
    {
        Texture2D* texture = DerefOnAnyThread(entry);
        // One missing texture abandons the whole preload, since skipping it would shift the later
        // rectangles to the wrong prototypes. No atlas is set, so RefreshPrototypes packs one
        // itself.
        if (texture == nullptr)
            return;
        textures.push_back(texture);
    }
    // Without an instance ID until the main thread registers it. Its loading-thread awake only
    // queues an upload of the pixels it has before packing, which the registration's awake makes
    // anyway, so it is not run.
    Texture2D* atlas = ProduceObject<Texture2D>(kMemTexture, kCreateObjectFromNonMainThread);
    atlas->ResetToDefaults();
    m_PreloadTextureAtlasUVLayout.assign(textures.size(), Rectf(0, 0, 0, 0));
    int colorSpace = 0;
    for (Texture2D* texture : textures)
        if (texture->GetStoredColorSpace() != 0)
            colorSpace = 1;
    atlas->SetColorSpaceField(colorSpace);
    atlas->PackTextures(kMaxAtlasSize, textures.data(), int(textures.size()), m_PreloadTextureAtlasUVLayout.data(), 0,
                        false, false);
    // Published after packing, together with an ID of 0, so that GetAtlasTexture answers it
    // without a lookup and RefreshPrototypes recognizes it as unregistered.
    m_AtlasTexture = atlas;
    m_AtlasInstanceID = 0;
}
