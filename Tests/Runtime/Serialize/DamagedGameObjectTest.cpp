// A game object whose stored component count or name length lies, loaded as a whole level: one line
// naming it, the length that lied and its file; what follows from it (a layer read from another
// field's bytes, its components listed again by their links to it) says nothing more.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Serialize/FileReadFailures.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

// Named apart: the test programs are built as unity files, beside other files' helpers of these names.
namespace damaged_game_object
{
using Varav::GameObject;
using Bytes = std::vector<uint8_t>;

// The engine's global state lives exactly as long as one fixture object: the constructor builds it
// and the destructor takes it down in turn. A level is made from live objects, deleted, damaged as
// plain bytes, written to the temporary folder and then read back through the persistent manager.
class DamagedGameObjectTest : public testing::Test
{
protected:
    DamagedGameObjectTest()
    {
        // Order matters: the classes are registered between StaticInitialize and
        // InitializeClasses, and the message registry exists before GameObject::InitializeClass
        // runs. The base directory is the temporary folder, which is how the bare name "level0"
        // finds the file written there.
        Object::StaticInitialize();
        GameObject::RegisterClass();
        Transform::RegisterClass();
        Object::InitializeClasses();
        Object::ResetRuntimeInstanceIDCounterForTests();
        CreateMessageRegistry();
        GetMessageRegistry().Initialize();
        GameObject::InitializeClass();
        CreateEventManager();
        SetBaseDirectory(m_Folder.Path());
        CreatePathNamePersistentManager();
        ClearFileReadFailures();
    }
    ~DamagedGameObjectTest() override
    {
        // Objects go first, while the managers and class tables they were made under still exist.
        DeleteAll();
        DestroyPersistentManager();
        DestroyEventManager();
        GameObject::CleanupClass();
        Object::StaticDestroy();
        ClearBaseDirectory();
        ClearFileReadFailures();
    }
    void DeleteAll()
    {
        DeleteAllObjectsByInstanceID(GameObject::kClassID);
        DeleteAllObjectsByInstanceID();
    }
    // Gives the object exactly one component, its Transform, so the stored component count is 1.
    // Layer 3 differs from the 0 of a dropped object, which lets the test tell a value that was
    // read from a default. The Transform is attached before it gets a parent, because the parent
    // link runs between Transforms.
    GameObject& MakeGameObject(const char* name, Transform* parent)
    {
        GameObject* gameObject = GameObject::Allocate(0);
        gameObject->SetName(name);
        gameObject->SetLayer(3);
        Transform* transform =
            static_cast<Transform*>(Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentInternal(transform);
        transform->ResetToDefaults();
        if (parent != nullptr)
            transform->SetParent(parent, 0);
        return *gameObject;
    }

    // level0: Root (path IDs 1, 2) with Child (3, 4); the bytes of the file and where Root's lie.
    Bytes BuildLevel(size_t& rootStart, uint32_t& rootSize)
    {
        GameObject& root = MakeGameObject("Root", nullptr);
        MakeGameObject("Child", root.GetTransformPtr());
        GameObject& child = root.GetTransformPtr()->GetChildPtr(0)->GetGameObject();
        // Root is added first, so entry 0 of the layout is its entry. The start stored there
        // counts from the data section, not from the top of the file.
        DataFolderWriter folder;
        folder.AddObject("level0", 1, root);
        folder.AddObject("level0", 2, *root.GetTransformPtr());
        folder.AddObject("level0", 3, child);
        folder.AddObject("level0", 4, *child.GetTransformPtr());
        SerializedFileLayout layout;
        Bytes bytes = folder.BuildFile("level0", &layout);
        uint32_t start = 0;
        std::memcpy(&start, &bytes[layout.entryOffsets[0] + 4], 4);
        std::memcpy(&rootSize, &bytes[layout.entryOffsets[0] + 8], 4);
        // Adding the data offset turns the stored start into an index into the returned bytes,
        // which the test can overwrite directly.
        rootStart = layout.dataOffset + start;
        // The sources must be gone before the level is loaded, or the search for loaded game
        // objects would find them as well.
        DeleteAll();
        return bytes;
    }

    bool WriteLevel(const Bytes& bytes) { return DataFolderWriterFile(m_Folder.Path() + "/level0", bytes); }
    static bool DataFolderWriterFile(const std::string& path, const Bytes& bytes)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            return false;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // The close comes first in the condition so that it happens even after a short write, and
        // a failure to flush on closing counts as a failed write.
        return std::fclose(file) == 0 && written;
    }

    PersistentManager& Manager() { return GetPersistentManager(); }
    // Being a member, the folder exists before the constructor body asks for its path and is
    // destroyed only after the destructor body has shut the persistent manager down.
    TemporaryFolder m_Folder;
};

// Overwrites one 32-bit number of Root per case and loads the whole level. A lie must give a
// single log line and a Root with default values, yet leave the hierarchy whole. The last case
// writes back the count that was there, as a control that must log nothing.
TEST_F(DamagedGameObjectTest, ALyingLengthGivesOneLineNamingItAndTheGameObjectKeepsItsComponents)
{
    size_t rootStart = 0;
    uint32_t rootSize = 0;
    const Bytes intact = BuildLevel(rootStart, rootSize);
    int32_t storedCount = 0;
    std::memcpy(&storedCount, &intact[rootStart], 4);
    // These two checks pin the layout that the offsets below rely on: one component, then a name
    // of 4 letters.
    ASSERT_EQ(1, storedCount);
    // The component list (the count and one pair of 12 bytes), then the layer, then the name.
    const size_t nameLength = rootStart + 4 + 12 + 4;
    int32_t storedNameLength = 0;
    std::memcpy(&storedNameLength, &intact[nameLength], 4);
    ASSERT_EQ(4, storedNameLength);
    const std::string size = std::to_string(rootSize);
    // A count of 1000 would need 12000 bytes of pairs. With a count of 0 the read ends 16 bytes
    // early: the 12 bytes of the pair are taken for later fields, and a name length read from them
    // as zero leaves out the 4 letters of "Root".
    const struct
    {
        const char* what;
        size_t at;
        int32_t value;
        std::string words;
    } cases[] = {
        {"a component count past its bytes", rootStart, 1000,
         "a stored count or length runs past its " + size + " bytes: its component count lies"},
        {"a component count of -1", rootStart, -1, "a stored count or length runs past its " + size + " bytes: its component count lies"},
        // One more reads the layer and the name from other bytes (a layer past the last among them).
        {"a component count one more", rootStart, 2,
         "a stored count or length runs past its " + size + " bytes: its component count or its name's length lies"},
        // None reads the pair as the layer, the name and the tag, and ends short of the bytes.
        {"a component count of none", rootStart, 0,
         "it reads as " + std::to_string(rootSize - 16) + " bytes where " + size +
             " are stored: its component count or its name's length lies"},
        {"a name past its bytes", nameLength, 100000,
         "a stored count or length runs past its " + size + " bytes: its component count or its name's length lies"},
        {"the stored count", rootStart, 1, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so damage never adds up from one case to the next.
        Bytes bytes = intact;
        std::memcpy(&bytes[c.at], &c.value, 4);
        ASSERT_TRUE(WriteLevel(bytes));
        Manager().SkipLowInstanceIDs();
        std::vector<std::string> lines;
        {
            TestLogCapture log;
            // The answer is false for the undamaged control too, so it says nothing about damage;
            // the log lines and the objects do.
            EXPECT_FALSE(Manager().LoadFileCompletelyThreaded("level0", nullptr, nullptr, -1, true, nullptr));
            Manager().IntegrateThreadedObjects();
            // The lines are copied out because the capture ends with this block, before the checks
            // run.
            lines = log.messages();
        }
        GameObject* root = nullptr;
        GameObject* child = nullptr;
        std::vector<int32_t> ids;
        Object::FindAllDerivedObjects(GameObject::kClassID, &ids, false);
        // Root is recognised as the one not called "Child", since a damaged Root has lost its own
        // name.
        for (const int32_t id : ids)
            if (GameObject* gameObject = dynamic_cast<GameObject*>(Object::FindLoadedObject(id)))
                (std::strcmp(gameObject->GetName(), "Child") == 0 ? child : root) = gameObject;
        ASSERT_NE(nullptr, root);
        ASSERT_NE(nullptr, child);
        if (c.words.empty())
        {
            EXPECT_TRUE(lines.empty()) << lines.front();
            EXPECT_STREQ("Root", root->GetName());
            EXPECT_EQ(3u, root->GetLayer());
        }
        else
        {
            ASSERT_EQ(1u, lines.size()) << lines.front() << "\n" << lines.back();
            EXPECT_NE(std::string::npos, lines[0].find("The GameObject (path ID 1) in '")) << lines[0];
            EXPECT_NE(std::string::npos, lines[0].find("level0' does not read as stored (" + c.words + "); it is dropped")) << lines[0];
            EXPECT_NE(std::string::npos, lines[0].find("its components listed again by their links to it")) << lines[0];
            // Nothing half read is kept: the name and layer are the defaults even where only the
            // count was wrong.
            EXPECT_STREQ("", root->GetName());
            EXPECT_EQ(0u, root->GetLayer());
        }
        // Its Transform is its own again, the child's parent still.
        Transform* transform = root->GetTransformPtr();
        ASSERT_NE(nullptr, transform);
        EXPECT_EQ(root, transform->GetGameObjectPtr());
        EXPECT_EQ(transform, child->GetTransformPtr()->GetParent());
        // A lying length is reported by the log line alone and does not count as a failure to read
        // the file.
        EXPECT_FALSE(AnyFileReadFailure());
        // The next case reuses the same path and looks at all loaded game objects, so both the
        // objects and the opened file have to go.
        DeleteAll();
        Manager().UnloadFile("level0");
    }
}
} // namespace damaged_game_object
