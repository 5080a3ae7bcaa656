/*
 * Puts text meshes on game objects and checks what reaches their own mesh: layout vertices scaled,
 * shifted by the anchor and flipped to y up. A setter that changes a value regenerates the mesh
 * from a cached layout, and the mesh is passed to the object's renderer, even one added
 * afterwards. Text meshes, their hidden meshes and the layout cache have separate lifetimes, so
 * deletion in an unusual order is covered as well.
 */
#include <string>
#include <vector>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Text/TextMesh.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"
#include "Tests/Runtime/Text/TextFixture.h"

// Text meshes on game objects, with the static test font (pixel scale 0.1): the layout of "ab"
// is 20 wide and 20 high, and the first corner of 'a' lies at (1, 2) in layout space.
namespace
{
// Owns the game objects of a test through m_GameObjects. The text meshes handed out are references
// into them and end with them.
class TextMeshTest : public TextFixture
{
protected:
    // The steps depend on order: classes are registered before they are initialised, the message
    // registry exists before the class initialisers run and is itself initialised after them, and
    // the component rules come before the renderer's last step. A further component class needs
    // its line in both groups.
    void SetUp() override
    {
        TextFixture::SetUp();
        Varav::GameObject::RegisterClass();
        Transform::RegisterClass();
        MeshFilter::RegisterClass();
        MeshRenderer::RegisterClass();
        TextMesh::RegisterClass();
        Object::InitializeClasses();
        CreateMessageRegistry();
        Renderer::InitializeClass();
        MeshFilter::InitializeClass();
        MeshRenderer::InitializeClass();
        TextMesh::InitializeClass();
        GetMessageRegistry().Initialize();
        Varav::GameObject::InitializeClass();
        InitializeComponentRules();
        Renderer::PostInitializeClass();
        m_Font = NewStaticFont();
        // The tests mostly leave the font unset, so this built-in one supplies the known metrics.
        SetBuiltinFontForTests(m_Font);
    }
    // Objects go first, while the classes, the cache and the device of the base fixture still
    // exist; the base is taken down last.
    void TearDown() override
    {
        for (Varav::GameObject* gameObject : m_GameObjects)
            DeleteObject(gameObject);
        m_GameObjects.clear();
        ClearTextLayoutCache();
        Renderer::CleanupClass();
        Varav::GameObject::CleanupClass();
        ClearAllowedRenames();
        TextFixture::TearDown();
    }
    // Each call makes a new game object and lists it for deletion in TearDown, so callers must not
    // delete it unless they also clear the list.
    TextMesh& NewTextMesh(bool withRenderer = true)
    {
        if (withRenderer)
        {
            // The component names form a variable argument list, which the null pointer ends.
            Varav::GameObject* gameObject = NewGameObjectWithComponents("Label", "MeshRenderer", "TextMesh", nullptr);
            m_GameObjects.push_back(gameObject);
            return *static_cast<TextMesh*>(gameObject->FindComponentExact(TextMesh::kClassID));
        }
        // Put together by hand: adding a text mesh through the component rules brings a renderer along.
        Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
        m_GameObjects.push_back(gameObject);
        Transform* transform = static_cast<Transform*>(Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        transform->ResetToDefaults();
        gameObject->AddComponentInternal(transform);
        TextMesh* text = static_cast<TextMesh*>(Object::CreateByClassID(TextMesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        text->ResetToDefaults();
        gameObject->AddComponentInternal(text);
        // Activated only after both components are attached and hold their defaults.
        gameObject->Activate();
        return *text;
    }
    // Returns a copy, which stays usable after the mesh is rewritten or deleted. The text must
    // have a mesh when this is called.
    static std::vector<Vector3f> Positions(TextMesh& text)
    {
        std::vector<Vector3f> positions;
        text.GetMesh()->ExtractPositions(positions);
        return positions;
    }

    Font* m_Font = nullptr;
    std::vector<Varav::GameObject*> m_GameObjects;
};

// Scaling by factors such as 0.1 x 0.1 is not exact in floating point, so corners are compared
// within 0.00001.
void ExpectNear(const Vector3f& expected, const Vector3f& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}
} // namespace

TEST_F(TextMeshTest, LayoutVerticesAreScaledAnchoredAndTurnedYUp)
{
    // Traced for the middle centre with s = 0.1: the offset is (-10, 10), so corner (1, 2) lands
    // at (0.1 x -9, 0.1 x 8) = (-0.9, 0.8). Right alignment moves the corner to x = -19 and turns
    // the offset to +10, which gives the same place. For the lower right the offset is (0, 20):
    // 0.1 x -19 = -1.9 and 0.1 x 18 = 1.8.
    struct Case
    {
        const char* name;
        int anchor, alignment;
        float characterSize, offsetZ;
        Vector3f firstCorner;
    };
    // s = character size x 0.1; a vertex (x, y, 0) lands at (s (x + ox), s (oy - y), offset z).
    const std::vector<Case> cases = {
        {"upper left hangs below and right", kUpperLeft, 0, 0.1f, 0, {0.01f, -0.02f, 0}},
        {"a font pixel is 0.01 units", kUpperLeft, 0, 0.1f, 0.5f, {0.01f, -0.02f, 0.5f}},
        {"middle centre centres the block", kMiddleCenter, 0, 1, 0, {-0.9f, 0.8f, 0}},
        {"middle centre, right aligned: the same block", kMiddleCenter, 2, 1, 0, {-0.9f, 0.8f, 0}},
        {"lower right sits above and left", kLowerRight, 2, 1, 0, {-1.9f, 1.8f, 0}},
    };
    for (const Case& c : cases)
    {
        TextMesh& text = NewTextMesh();
        text.SetCharacterSize(c.characterSize);
        text.SetOffsetZ(c.offsetZ);
        text.SetAnchor(c.anchor);
        text.SetAlignment(c.alignment);
        text.SetText("ab");
        const std::vector<Vector3f> positions = Positions(text);
        // Four vertices each for a, b and the end of the text.
        ASSERT_EQ(12u, positions.size()) << c.name;
        ExpectNear(c.firstCorner, positions[0], c.name);
    }
}

// A world's teardown in any order: the meshes first (the text mesh's hidden one among them), then
// the game objects; the text mesh deletes no mesh twice, and one left alive writes a new mesh.
TEST_F(TextMeshTest, ATextMeshWhoseMeshWasDeletedFirstGoesWithoutDeletingItAgain)
{
    TextMesh& text = NewTextMesh();
    text.SetText("ab");
    // Starts with a different text, so that setting "ab" later is a real change and goes through
    // the cached layout of "ab", whose mesh has been deleted by then.
    TextMesh& other = NewTextMesh();
    other.SetText("cd");
    const int32_t meshID = text.GetMesh()->GetInstanceID();
    const size_t vertices = Positions(text).size();
    ASSERT_GT(vertices, 0u);
    DeleteAllObjectsByInstanceID(Mesh::kClassID);
    ASSERT_EQ(nullptr, Object::FindLoadedObject(meshID));
    other.SetText("ab");
    EXPECT_EQ(vertices, Positions(other).size()) << "a new mesh for the later text, from a layout written again";
    // Deletes the objects here, while the cache still holds its entries, to run the teardown order
    // under test. The list is emptied so that TearDown doesn't delete them a second time.
    for (Varav::GameObject* gameObject : m_GameObjects)
        DeleteObject(gameObject);
    m_GameObjects.clear();
    ClearTextLayoutCache();
}

// Colour, font, anchor and rich text are set to the values a new text mesh already has, so the
// count stays. Of the four calls that follow, three change something; the repeated font is the
// fourth. An alpha of 254 instead of 255 is enough to count as a change.
TEST_F(TextMeshTest, SettingAnEqualValueDoesNotRegenerate)
{
    TextMesh& text = NewTextMesh();
    text.SetText("label");
    Font* other = NewStaticFont();
    const int start = text.GetRegenerationCount();
    text.SetText("label");
    text.SetColor(ColorRGBA32(255, 255, 255, 255));
    text.SetFont(nullptr);
    text.SetAnchor(0);
    text.SetRichText(true);
    EXPECT_EQ(start, text.GetRegenerationCount());
    text.SetText("labels");
    text.SetColor(ColorRGBA32(255, 255, 255, 254));
    text.SetFont(other);
    text.SetFont(other);
    EXPECT_EQ(start + 3, text.GetRegenerationCount());
}

// The text is laid out before any renderer exists, so the renderer has to receive the mesh when it
// is added; no setter runs afterwards that could pass it on.
TEST_F(TextMeshTest, TheRendererGetsTheMeshEvenWhenAddedLater)
{
    TextMesh& text = NewTextMesh(false);
    text.SetText("late");
    std::string error;
    Varav::Component* added = AddComponentByName(text.GetGameObject(), "MeshRenderer", error);
    ASSERT_NE(nullptr, added) << error;
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(added);
    EXPECT_EQ(text.GetMesh()->GetInstanceID(), renderer.GetSharedMesh().GetInstanceID());
}

TEST_F(TextMeshTest, EmptyTextIsFourDegenerateVerticesAndRebuildsRegenerateAll)
{
    TextMesh& text = NewTextMesh();
    // Makes the empty string a change: setting a value equal to the current one would not rewrite
    // the mesh.
    text.SetText("x");
    text.SetText("");
    EXPECT_EQ(4u, text.GetMesh()->GetVertexCount());
    EXPECT_EQ(0, text.GetMesh()->GetTotalIndexCount());
    const int before = text.GetRegenerationCount();
    // Regenerates although no property has changed, unlike the setters.
    RegenerateAllTextMeshes();
    EXPECT_EQ(before + 1, text.GetRegenerationCount());
}
