#include "Runtime/Serialize/BuiltinResourceTable.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/PersistentManagerHooks.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

// Field-free stand-ins with the names and IDs of the engine classes the table names.
namespace builtin_test
{
class Shader : public Object
{
    DECLARE_OBJECT_CLASS(Shader, Object, 48)
public:
    Shader(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
};
class Font : public Object
{
    DECLARE_OBJECT_CLASS(Font, Object, 128)
public:
    Font(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
};
// Abstract, so no object is made of this class itself; the tests create textures as Texture2D,
// class 28.
class Texture : public Object
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Texture, Object, 27)
public:
    Texture(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
};
class Texture2D : public Texture
{
    DECLARE_OBJECT_CLASS(Texture2D, Texture, 28)
public:
    Texture2D(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}
};
class Material : public Object
{
    DECLARE_OBJECT_CLASS(Material, Object, 21)
public:
    Material(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
};
IMPLEMENT_OBJECT_CLASS(Shader)
IMPLEMENT_OBJECT_SERIALIZE(Shader)
IMPLEMENT_OBJECT_CLASS(Font)
IMPLEMENT_OBJECT_SERIALIZE(Font)
IMPLEMENT_OBJECT_CLASS(Texture)
IMPLEMENT_OBJECT_SERIALIZE(Texture)
IMPLEMENT_OBJECT_CLASS(Texture2D)
IMPLEMENT_OBJECT_SERIALIZE(Texture2D)
IMPLEMENT_OBJECT_CLASS(Material)
IMPLEMENT_OBJECT_SERIALIZE(Material)
}

namespace
{
using namespace builtin_test;

// Googletest builds a new fixture for each test, so objects and table state do not carry over from
// one test to the next.
class BuiltinResourceTableTest : public testing::Test
{
protected:
    BuiltinResourceTableTest()
    {
        // The order matters: classes are registered before InitializeClasses, and the manager
        // exists before the table asks it for instance IDs.
        Object::StaticInitialize();
        Shader::RegisterClass();
        Font::RegisterClass();
        Texture2D::RegisterClass();
        Material::RegisterClass();
        Object::InitializeClasses();
        CreatePathNamePersistentManager();
        GetBuiltinResourceTable().Initialize();
    }
    ~BuiltinResourceTableTest() override
    {
        // Runs in reverse of the setup: the objects made by Provide go while the manager and the
        // class system still exist.
        GetBuiltinResourceTable().Cleanup();
        DeleteAllObjectsByInstanceID();
        DestroyPersistentManager();
        Object::StaticDestroy();
    }

    // Puts the object of the entry in memory, as if the resource file had been read.
    Object* Provide(int classID, const char* name, int objectClassID)
    {
        // classID and name select the entry, while objectClassID decides what is really created.
        // Passing different classes imitates a resource that comes back with the wrong type. A
        // missing entry marks the test as failed and returns null instead of being dereferenced.
        const BuiltinResourceTable::Entry* entry = GetBuiltinResourceTable().FindEntry(classID, name);
        EXPECT_NE(nullptr, entry) << name;
        return entry == nullptr ? nullptr
                                : Object::CreateByClassID(objectClassID, entry->instanceID, kMemBaseObject,
                                                          kCreateObjectDefault);
    }
};
}

TEST_F(BuiltinResourceTableTest, EntriesAreSortedByNameThenClassWithOneIDPerLocalID)
{
    const BuiltinResourceTable& table = GetBuiltinResourceTable();
    EXPECT_EQ("Library/varav default resources", table.GetResourcePath());
    ASSERT_EQ(45u + 26u, table.GetEntries().size());
    for (size_t i = 1; i < table.GetEntries().size(); ++i)
    {
        const auto& a = table.GetEntries()[i - 1];
        const auto& b = table.GetEntries()[i];
        const int order = std::strcmp(a.name, b.name);
        // The order is strict, so two entries with the same name and class would fail here. The
        // three Arial.ttf entries, for example, must come as 21, 28, 128.
        EXPECT_TRUE(order < 0 || (order == 0 && a.classID < b.classID)) << a.name << " / " << b.name;
    }
    const struct
    {
        const char* name;
        int classID;
        int32_t localID;
    } cases[] = {{"Internal-ErrorShader.shader", 48, 17}, {"Arial.ttf", 21, 10100},  {"Arial.ttf", 128, 10102},
                 {"Arial.ttf", 28, 10103},                {"GameSkin/box.png", 28, 11001},
                 {"GameSkin/textfield hover.png", 28, 11026}, {"Sprites-Default.mat", 21, 10754},
                 {"Font.mat", 21, 10104}};
    for (const auto& c : cases)
    {
        const BuiltinResourceTable::Entry* entry = table.FindEntry(c.classID, c.name);
        ASSERT_NE(nullptr, entry) << c.name;
        EXPECT_EQ(c.localID, entry->localIdentifier);
        // Asking the manager again for the same path and local ID must give the ID already stored
        // in the entry, not a new one.
        EXPECT_EQ(GetPersistentManager().InstanceIDForPathAndLocalID(kBuiltinResourcePath, c.localID),
                  entry->instanceID);
        EXPECT_NE(0, entry->instanceID);
    }
}

TEST_F(BuiltinResourceTableTest, ALookupNeedsBothNameAndClass)
{
    Object* font = Provide(128, "Arial.ttf", 128);
    Object* texture = Provide(28, "Arial.ttf", 28);
    // Capturing starts after the objects are made, so that just the lookups are checked for
    // messages.
    TestLogCapture log;

    const struct
    {
        int classID;
        const char* name;
        Object* expected;
    } cases[] = {
        {128, "Arial.ttf", font},
        {28, "Arial.ttf", texture},
        {48, "Arial.ttf", nullptr},
        {128, "arial.ttf", nullptr},
        {28, "No-Such.png", nullptr},
        {28, nullptr, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, GetBuiltinResourceTable().GetResource(c.classID, c.name)) << c.classID;
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(BuiltinResourceTableTest, AKnownEntryThatCannotBeReadOrHasAnotherClassIsAnError)
{
    // The error shader is not in memory and the resource file does not exist here; the soft
    // texture comes back as a material.
    Provide(28, "Soft.psd", 21);
    TestLogCapture log;
    EXPECT_EQ(nullptr, GetBuiltinResourceTable().GetResource(48, "Internal-ErrorShader.shader"));
    EXPECT_EQ(nullptr, GetBuiltinResourceTable().GetResource(28, "Soft.psd"));
    // Both causes give the same message, once per lookup and in call order.
    EXPECT_EQ((std::vector<std::string>{
                  "The resource Internal-ErrorShader.shader could not be loaded from the resource file!",
                  "The resource Soft.psd could not be loaded from the resource file!"}),
              log.messages());
}

TEST_F(BuiltinResourceTableTest, BeforeInitialisationEveryLookupIsNull)
{
    // Undoes the fixture's Initialize. The destructor calls Cleanup again, so it must tolerate a
    // table that is already empty.
    GetBuiltinResourceTable().Cleanup();
    TestLogCapture log;
    // The same lookup logs an error on a filled table; here the name is simply unknown, so nothing
    // is logged.
    EXPECT_EQ(nullptr, GetBuiltinResourceTable().GetResource(48, "Internal-ErrorShader.shader"));
    EXPECT_TRUE(log.messages().empty());
}
