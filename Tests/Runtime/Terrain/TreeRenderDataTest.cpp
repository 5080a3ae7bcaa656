// The render data the tree database takes from its prototypes' prefabs, on the GLES2 device with
// the data folder's tree shaders: sizes from the mesh bounds, material colours and cutoffs, the
// material copies and the messages of prefabs that cannot make a tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Tests/Runtime/Terrain/TerrainRenderingScope.h"

namespace
{
const FastPropertyName kColor = MakePropertyName("_Color");
const FastPropertyName kCutoff = MakePropertyName("_Cutoff");

// Every test works on one TerrainData, whose tree database builds the render data when it is given
// prototypes. Prefab and TreeMaterial make the input, and the tests then compare the resulting
// data and the captured log.
class TreeRenderDataTest : public TerrainRenderingTest
{
protected:
    void SetUp() override
    {
        TerrainRenderingTest::SetUp();
        // A fatal failure inside the base SetUp returns only from that function, so it has to be
        // asked about here before its results are used.
        if (HasFatalFailure())
            return;
        // The billboard shader is listed before the tree shader that names it.
        ASSERT_NE(LoadShader("TreeBillboard.shader"), nullptr);
        m_TreeShader = LoadShader("TreeSoftOcclusion.shader");
        ASSERT_NE(m_TreeShader, nullptr);
        m_Data = ProduceObject<TerrainData>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(m_Data);
        // The name matters: the message for a missing prefab quotes it, as that prefab can no
        // longer be named.
        m_Data->SetName("Hills");
    }

    // A prefab with a mesh of those bounds and one renderer slot per material (null leaves the
    // slot empty).
    Varav::GameObject& Prefab(const char* name, const std::vector<Varav::Material*>& slots,
                              const AABB& bounds = AABB(Vector3f(0, 0.5f, 0), Vector3f(0.5f, 0.5f, 0.5f)))
    {
        // The trailing null ends the variable-length list of component names.
        Varav::GameObject* prefab = NewGameObjectWithComponents(name, "MeshFilter", "MeshRenderer", nullptr);
        Mesh* mesh = NewBox(Vector3f(1, 1, 1));
        // The bounds are set by hand over those of the unit box, so a test can choose a tree's
        // size without building matching vertices.
        mesh->SetBounds(bounds);
        static_cast<MeshFilter*>(prefab->FindComponentExact(MeshFilter::kClassID))->SetMesh(mesh);
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(prefab->FindComponentExact(MeshRenderer::kClassID));
        renderer.ResizeMaterialList(int(slots.size()));
        for (size_t i = 0; i < slots.size(); ++i)
            renderer.SetMaterial(slots[i] != nullptr ? slots[i]->GetInstanceID() : 0, int(i));
        return *prefab;
    }

    Varav::Material* TreeMaterial(float cutoff, const ColorRGBAf& color)
    {
        Varav::Material* material = Varav::Material::CreateWithShader(m_TreeShader, 0);
        material->SetFloat(kCutoff, cutoff);
        material->SetColor(kColor, color);
        return material;
    }

    // The log is cleared just before the prototypes are set, so it then holds only what that call
    // reports. The returned reference points into the database's own list; fetch it again after
    // the prototypes are refreshed or replaced.
    const TreePrototypeData& SetUpOne(Varav::GameObject* prefab)
    {
        TreePrototype prototype;
        prototype.prefab = PPtr<Varav::GameObject>(prefab);
        prototype.bendFactor = 0.75f;
        ScopeLog().clear();
        m_Data->GetTreeDatabase().SetTreePrototypes({prototype});
        return m_Data->GetTreeDatabase().GetPrototypeData()[0];
    }

    Shader* m_TreeShader = nullptr;
    TerrainData* m_Data = nullptr;
};
} // namespace

TEST_F(TreeRenderDataTest, SizesColoursAndCutoffsComeFromTheMeshAndMaterials)
{
    Varav::Material* cut = TreeMaterial(0.25f, ColorRGBAf(0.5f, 0.25f, 1, 1));
    Varav::Material* plain = Varav::Material::CreateWithShader(m_Mapper->FindShader("Diffuse"), 0);
    // The box spans y from 0 to 4 and x from -0.5 to 1.5. That gives the height of 4, while the
    // width of 2.85 is 1.9 times 1.5, the farthest reach in x from the root. The aspect ratio is
    // 2.85 / 4 = 0.7125.
    Varav::GameObject& prefab = Prefab("Oak", {cut, plain}, AABB(Vector3f(0.5f, 2, 0), Vector3f(1, 2, 0.5f)));
    const TreePrototypeData& data = SetUpOne(&prefab);

    EXPECT_FLOAT_EQ(data.treeHeight, 4.0f);
    EXPECT_FLOAT_EQ(data.treeVisibleHeight, 4.0f);
    EXPECT_FLOAT_EQ(data.treeWidth, 2.85f);
    EXPECT_FLOAT_EQ(data.treeAspectRatio, 0.7125f);
    EXPECT_EQ(data.bendFactor, 0.75f);
    // The mesh is shared with the prefab, unlike the materials, which are copied.
    EXPECT_EQ(data.mesh.GetInstanceID(),
              static_cast<MeshFilter*>(prefab.FindComponentExact(MeshFilter::kClassID))->GetSharedMesh().GetInstanceID());
    // Fatal, because the checks below index both entries.
    ASSERT_EQ(data.materials.size(), 2u);
    // A cutoff of 0.25 is expected to give 2.0, which is 0.5 / 0.25 and not the plain reciprocal
    // 4.0. The Diffuse material, for which no cutoff is set here, gives 1.0.
    EXPECT_FLOAT_EQ(data.inverseAlphaCutoff[0], 2.0f);
    EXPECT_FLOAT_EQ(data.inverseAlphaCutoff[1], 1.0f);
    EXPECT_EQ(data.materialColors[0].g, 0.25f);

    // Private copies with the terrain's own hide flags; the first one's picture is drawn by the
    // billboard shader, the second keeps Diffuse and says why.
    for (size_t j = 0; j < 2; ++j)
    {
        EXPECT_EQ(data.materials[j]->GetHideFlags(), kTerrainOwnObjectHideFlags);
        EXPECT_EQ(data.imposterMaterials[j]->GetHideFlags(), kTerrainOwnObjectHideFlags);
    }
    EXPECT_NE(data.materials[0].Deref(), cut);
    EXPECT_EQ(data.materials[0]->GetShader(), m_TreeShader);
    EXPECT_EQ(data.imposterMaterials[0]->GetShader(), m_Mapper->FindShader("Hidden/Terrain/Tree Billboard"));
    EXPECT_EQ(data.imposterMaterials[1]->GetShader(), m_Mapper->FindShader("Diffuse"));
    // Comparing the whole log also shows that the first material, which does use the tree shader,
    // adds no message.
    EXPECT_EQ(ScopeLog(), (std::vector<std::string>{"The tree Oak must use the Nature/Soft Occlusion shader. Otherwise "
                                                    "billboarding/lighting will not work correctly."}));

    // A refresh replaces the copies: the old ones are gone as objects.
    const int oldCopy = data.materials[0]->GetInstanceID();
    // The old copy's ID was taken before this call, since the refresh destroys the copy and only
    // the ID can still be looked up. The data is fetched anew afterwards for the same reason.
    m_Data->GetTreeDatabase().RefreshPrototypes();
    EXPECT_EQ(DerefInstanceID(oldCopy), nullptr);
    EXPECT_NE(m_Data->GetTreeDatabase().GetPrototypeData()[0].materials[0].Deref(), nullptr);
}

TEST_F(TreeRenderDataTest, PrefabsThatMakeNoTreeKeepTheDefaultsWithTheirMessage)
{
    // hasMesh says whether the prefab keeps its mesh, meshSet whether the render data is expected
    // to hold one. They differ when the prefab is missing: it had a mesh, but nothing can be read
    // from it.
    struct Case
    {
        const char* what;
        bool hasMesh;
        bool emptySecondSlot;
        bool prefabMissing;
        bool meshSet;
        const char* message;
    };
    // With an empty second slot the mesh is still recorded, yet no materials are kept, not even
    // the valid one from the first slot.
    const Case cases[] = {
        {"second slot empty", true, true, false, true,
         "The tree Birch couldn't be instanced because one of the materials is missing"},
        {"no mesh", false, false, false, false,
         "The tree Birch couldn't be instanced because the prefab contains no valid mesh renderer"},
        {"prefab missing", true, false, true, false,
         "A tree couldn't be loaded because the prefab is missing.\nPlease select any instance of the Hills asset in "
         "a scene and make it reference only tree prefabs that exist."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Varav::Material* material = TreeMaterial(0.5f, ColorRGBAf(1, 1, 1, 1));
        std::vector<Varav::Material*> slots{material};
        if (c.emptySecondSlot)
            slots.push_back(nullptr);
        Varav::GameObject* prefab = &Prefab("Birch", slots);
        if (!c.hasMesh)
            static_cast<MeshFilter*>(prefab->FindComponentExact(MeshFilter::kClassID))->SetMesh(nullptr);
        // Read while the prefab still exists, because the pointer is of no use once the object is
        // destroyed.
        const int prefabID = prefab->GetInstanceID();
        if (c.prefabMissing)
        {
            DestroyObjectImmediateUnderRules(prefab, true);
            prefab = nullptr;
        }
        TreePrototype prototype;
        // Building the reference from the ID gives all cases the same path, including the one
        // whose object is gone.
        prototype.prefab = PPtr<Varav::GameObject>(prefabID);
        ScopeLog().clear();
        // Setting the prototypes replaces the previous case's list, so entry 0 belongs to the
        // current case.
        m_Data->GetTreeDatabase().SetTreePrototypes({prototype});
        const TreePrototypeData& data = m_Data->GetTreeDatabase().GetPrototypeData()[0];
        EXPECT_EQ(ScopeLog(), (std::vector<std::string>{c.message}));
        // The reference survives the failure unchanged, even when it no longer resolves to an
        // object.
        EXPECT_EQ(data.prefab.GetInstanceID(), prefabID);
        EXPECT_EQ(data.mesh.GetInstanceID() != 0, c.meshSet);
        EXPECT_TRUE(data.materials.empty());
        EXPECT_TRUE(data.imposterMaterials.empty());
        EXPECT_EQ(data.treeHeight, 1.0f);
        EXPECT_EQ(data.treeAspectRatio, 1.0f);
    }
}
