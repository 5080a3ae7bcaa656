// What the terrain script pushes to its native instance and when, and what the terrain data's
// managed forms hand to their calls, over the recording fakes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Tests/Runtime/Mono/ManagedApiDefaults/RecordingFakes.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
#include <mono/metadata/object.h>

namespace
{
constexpr intptr_t kInstance = 0x5eed0;

MonoClass* TerrainClass(const char* name)
{
    MonoImage* engine = mono_image_loaded("VaravEngine");
    MonoClass* klass = engine != nullptr ? mono_class_from_name(engine, "VaravEngine", name) : nullptr;
    EXPECT_NE(klass, nullptr) << name;
    return klass;
}

// The method of that name and argument count run on the target; the exception's type name, or empty.
std::string CallOn(MonoObject* target, const char* className, const char* method, int argCount, void** args = nullptr,
                MonoObject** result = nullptr)
{
    MonoMethod* m = mono_class_get_method_from_name(TerrainClass(className), method, argCount);
    if (m == nullptr)
        return std::string("no method ") + method;
    MonoObject* exception = nullptr;
    MonoObject* returned = mono_runtime_invoke(m, target, args, &exception);
    if (result != nullptr)
        *result = returned;
    return exception != nullptr ? mono_class_get_name(mono_object_get_class(exception)) : "";
}

MonoObject* New(const char* className)
{
    MonoObject* object = mono_object_new(mono_domain_get(), TerrainClass(className));
    mono_runtime_object_init(object);
    return object;
}

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (const RecordedCall& call : RecordedCalls())
        names.push_back(call.name.substr(call.name.find("::") + 2));
    return names;
}

MonoArray* Array(MonoClass* element, std::vector<uintptr_t> lengths)
{
    return mono_array_new_full(mono_domain_get(), mono_array_class_get(element, uint32_t(lengths.size())), lengths.data(), nullptr);
}

class TerrainDefaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordedCalls().clear();
        Scripted() = ScriptedResults();
        FakeTerrainInstance() = kInstance;
        m_Terrain = New("Terrain");
        RecordedCalls().clear();
    }
    MonoObject* m_Terrain = nullptr;
};

const std::vector<std::string> kMadeAndPushed = {
    "MakeSureObjectIsAlive", "Construct", "Internal_SetTerrainData", "Internal_SetTreeDistance",
    "Internal_SetTreeBillboardDistance", "Internal_SetTreeCrossFadeLength", "Internal_SetTreeMaximumFullLODCount",
    "Internal_SetDetailObjectDistance", "Internal_SetDetailObjectDensity", "Internal_SetHeightmapPixelError",
    "Internal_SetBasemapDistance", "Internal_SetHeightmapMaximumLOD", "Internal_SetCastShadows", "Internal_SetLightmapIndex",
    "Internal_SetLightmapSize", "Internal_SetDrawTreesAndFoliage", "Internal_SetMaterialTemplate"};

TEST_F(TerrainDefaults, TheFirstUseMakesTheInstanceAndPushesEverySettingInOrder)
{
    Scripted().single = 5000.0f;
    MonoObject* result = nullptr;
    ASSERT_EQ("", CallOn(m_Terrain, "Terrain", "get_treeDistance", 0, nullptr, &result));
    EXPECT_EQ(5000.0f, *static_cast<float*>(mono_object_unbox(result)));
    std::vector<std::string> expected = kMadeAndPushed;
    // The instance the read made answers its call; its value agrees, so nothing is written back.
    expected.push_back("Internal_GetTreeDistance");
    EXPECT_EQ(expected, Names());
    const std::vector<std::vector<uint64_t>> values = {
        {uint64_t(kInstance), 0},    {uint64_t(kInstance), FloatBits(5000)}, {uint64_t(kInstance), FloatBits(50)},
        {uint64_t(kInstance), FloatBits(5)}, {uint64_t(kInstance), 50},     {uint64_t(kInstance), FloatBits(80)},
        {uint64_t(kInstance), FloatBits(1)}, {uint64_t(kInstance), FloatBits(5)}, {uint64_t(kInstance), FloatBits(1000)},
        {uint64_t(kInstance), 0},            {uint64_t(kInstance), 1},      {uint64_t(kInstance), 0xFFFFFFFFu},
        {uint64_t(kInstance), 1024},         {uint64_t(kInstance), 1},      {uint64_t(kInstance), 0}};
    ASSERT_GE(RecordedCalls().size(), values.size() + 2);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i], RecordedCalls()[i + 2].arguments) << RecordedCalls()[i + 2].name;

    // Made once: the next use goes straight to its call.
    RecordedCalls().clear();
    ASSERT_EQ("", CallOn(m_Terrain, "Terrain", "Flush", 0));
    EXPECT_EQ(2u, RecordedCalls().size());
}

// The fakes answer 0, 0.0 and false: a setting whose default differs is written back on its read,
// and the read answers the managed value.
TEST_F(TerrainDefaults, AReadWritesTheManagedValueBackWhereTheInstanceDiffers)
{
    CallOn(m_Terrain, "Terrain", "get_editorRenderFlags", 0);
    const struct
    {
        const char* getter;
        const char* native;
        std::vector<uint64_t> writtenBack;
    } cases[] = {
        {"get_treeDistance", "TreeDistance", {FloatBits(5000)}},
        {"get_lightmapIndex", "LightmapIndex", {0xFFFFFFFFu}},
        {"get_castShadows", "CastShadows", {1}},
        {"get_lightmapSize", "LightmapSize", {1024}},
        {"get_heightmapMaximumLOD", "HeightmapMaximumLOD", {}},
        {"get_splatmapDistance", "BasemapDistance", {FloatBits(1000)}},
    };
    for (const auto& c : cases)
    {
        RecordedCalls().clear();
        ASSERT_EQ("", CallOn(m_Terrain, "Terrain", c.getter, 0)) << c.getter;
        std::vector<std::string> expected = {"MakeSureObjectIsAlive", std::string("Internal_Get") + c.native};
        if (!c.writtenBack.empty())
            expected.insert(expected.end(), {"MakeSureObjectIsAlive", std::string("Internal_Set") + c.native});
        EXPECT_EQ(expected, Names()) << c.getter;
        if (!c.writtenBack.empty() && RecordedCalls().size() == 4)
        {
            std::vector<uint64_t> arguments = {uint64_t(kInstance)};
            arguments.insert(arguments.end(), c.writtenBack.begin(), c.writtenBack.end());
            EXPECT_EQ(arguments, RecordedCalls()[3].arguments) << c.getter;
        }
    }
}

TEST_F(TerrainDefaults, DestroyingATerrainWithoutAnInstanceMakesOneAndFreesIt)
{
    ASSERT_EQ("", CallOn(m_Terrain, "Terrain", "OnDestroy", 0));
    std::vector<std::string> expected = kMadeAndPushed;
    expected.insert(expected.end(), {"Internal_OnDisable", "Cleanup"});
    EXPECT_EQ(expected, Names());
    EXPECT_EQ(std::vector<uint64_t>{uint64_t(kInstance)}, RecordedCalls().back().arguments);
    intptr_t raw = -1;
    mono_field_get_value(m_Terrain, mono_class_get_field_from_name(TerrainClass("Terrain"), "m_TerrainInstance"), &raw);
    EXPECT_EQ(0, raw);
}

TEST_F(TerrainDefaults, NeighboursAndTheLightmapShiftGoThroughTheInstance)
{
    void* none[4] = {nullptr, nullptr, nullptr, nullptr};
    ASSERT_EQ("", CallOn(m_Terrain, "Terrain", "SetNeighbors", 4, none));
    EXPECT_EQ("VaravEngine.Terrain::Internal_SetNeighbors", RecordedCalls().back().name);
    EXPECT_EQ((std::vector<uint64_t>{uint64_t(kInstance), 0, 0, 0, 0}), RecordedCalls().back().arguments);

    Scripted().integer = -1;
    int32_t offset = 3;
    void* args[1] = {&offset};
    RecordedCalls().clear();
    ASSERT_EQ("", CallOn(m_Terrain, "Terrain", "ShiftLightmapIndex", 1, args));
    EXPECT_EQ("VaravEngine.Terrain::Internal_SetLightmapIndex", RecordedCalls().back().name);
    EXPECT_EQ((std::vector<uint64_t>{uint64_t(kInstance), 2}), RecordedCalls().back().arguments);
}

// The map's size answers the scripted integer; the region's width is the array's second length.
TEST_F(TerrainDefaults, TheDataFormsPassTheRegionTheirArraysSpan)
{
    MonoObject* data = New("TerrainData");
    Scripted().integer = 4;
    const struct
    {
        const char* method;
        int x, y;
        std::vector<uintptr_t> lengths;
        std::string raised;
        std::vector<uint64_t> passed;
    } cases[] = {
        {"SetHeights", 1, 2, {2, 3}, "", {1, 2, 3, 2, 6}},
        {"SetHeights", 2, 0, {1, 3}, "ArgumentException", {}},
        {"SetHeights", 0, 3, {2, 1}, "ArgumentException", {}},
        {"SetHeightsDelayLOD", -1, 0, {1, 1}, "", {0xFFFFFFFFu, 0, 1, 1, 1}},
        {"SetAlphamaps", 1, 0, {2, 3, 4}, "", {1, 0, 3, 2, 24}},
        {"SetAlphamaps", 0, 0, {1, 1, 3}, "Exception", {}},
        {"SetAlphamaps", 0, 3, {2, 1, 4}, "ArgumentException", {}},
    };
    for (const auto& c : cases)
    {
        RecordedCalls().clear();
        int32_t x = c.x, y = c.y;
        MonoArray* array = Array(mono_get_single_class(), c.lengths);
        void* args[3] = {&x, &y, array};
        EXPECT_EQ(c.raised, CallOn(data, "TerrainData", c.method, 3, args)) << c.method << " " << c.x << "," << c.y;
        const bool called = !RecordedCalls().empty() && RecordedCalls().back().name.find("Internal_Set") != std::string::npos;
        EXPECT_EQ(!c.passed.empty(), called) << c.method;
        if (called)
        {
            EXPECT_EQ(c.passed, RecordedCalls().back().arguments) << c.method;
        }
    }
    RecordedCalls().clear();
    int32_t x = 4, y = 5, layer = 2;
    void* args[4] = {&x, &y, &layer, Array(mono_get_int32_class(), {3, 7})};
    ASSERT_EQ("", CallOn(data, "TerrainData", "SetDetailLayer", 4, args));
    EXPECT_EQ((std::vector<uint64_t>{4, 5, 7, 3, 2, 21}), RecordedCalls().back().arguments);
}
} // namespace
