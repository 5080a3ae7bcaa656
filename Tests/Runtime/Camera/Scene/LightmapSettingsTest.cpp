// The lightmap list of a level: its texture-ID table, appending up to the limit, and the merge an
// additive level load makes of its own lightmaps and renderers into the current level's.
#include <gtest/gtest.h>

#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Camera/Scene/SceneTestScope.h"

#include <string>
#include <vector>

namespace
{
// Global because the signature of Collect has no context argument through which it could reach a
// fixture. The fixture's constructor empties it, so lines from one test do not count in the next.
std::vector<std::string> gLog;

void Collect(const char* message, const char*, LogType)
{
    // Building a std::string from a null pointer is undefined, so a null message is kept as an
    // empty line and still counts as one entry.
    gLog.push_back(message != nullptr ? message : "");
}

class LightmapSettingsTest : public ::testing::Test
{
protected:
    LightmapSettingsTest()
    {
        gLog.clear();
        SetLogMessageCallback(&Collect);
    }
    ~LightmapSettingsTest() override
    {
        SetLogMessageCallback(nullptr);
        // The destructor body runs before m_Scope is destroyed, so the scope can still be used
        // here to empty the manager slot.
        m_Scope.SetManager(kLightmapSettings, nullptr);
    }
    LightmapSettings* NewSettings(int lightmaps, int mode = kDualLightmapsMode)
    {
        LightmapSettings* settings =
            static_cast<LightmapSettings*>(Object::CreateByClassID(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->SetLightmapsMode(mode);
        // The list is set rather than appended, so a case can start above the append limit, for
        // example with 260 lightmaps.
        settings->SetLightmaps(List(lightmaps));
        return settings;
    }
    // Entries are default-constructed and at most entry 0 gets a texture. With a count of 0, first
    // is ignored, since there is no entry to hold it.
    LightmapSettings::LightmapArray List(int count, Texture2D* first = nullptr)
    {
        LightmapSettings::LightmapArray list(static_cast<size_t>(count));
        if (count > 0 && first != nullptr)
            list[0].m_Lightmap = PPtr<Texture2D>(first);
        return list;
    }
    int Count(const std::string& prefix) const
    {
        int n = 0;
        // Comparing just the first prefix.size() characters makes this a prefix match. A line
        // shorter than the prefix compares unequal, and each match adds 1.
        for (const std::string& line : gLog)
            n += line.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

    SceneTestScope m_Scope;
};

const char kLimitMessage[] = "Can't append %i lightmaps, since that would exceed the %i lightmaps limit. Appending only %i lightmaps. "
                             "Objects that use lightmaps past that limit won't get proper lightmaps.";
} // namespace

TEST_F(LightmapSettingsTest, AppendKeepsAtMostTheLimit)
{
    // From 250, four of ten fit below 254. From 260 the allowed number is 0, not -6, and the list
    // is not cut back. 253 plus 1 lands exactly on the limit and logs nothing. The allowed value
    // matters just where logged is true.
    const struct
    {
        int present, appended, expected;
        bool logged;
        int allowed;
    } cases[] = {
        {250, 10, 254, true, 4}, {254, 3, 254, true, 0}, {260, 1, 260, true, 0}, {0, 5, 5, false, 0}, {10, 0, 10, false, 0},
        {253, 1, 254, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.appended << " onto " << c.present);
        gLog.clear();
        LightmapSettings* settings = NewSettings(c.present);
        settings->AppendLightmaps(List(c.appended));
        EXPECT_EQ(size_t(c.expected), settings->GetLightmaps().size());
        EXPECT_EQ(c.expected, settings->GetLightmapCount());
        char expected[512];
        std::snprintf(expected, sizeof(expected), kLimitMessage, c.appended, 254, c.allowed);
        // An assertion that stops the test, because gLog[0] is read next and must exist.
        ASSERT_EQ(c.logged ? 1u : 0u, gLog.size());
        if (c.logged)
        {
            EXPECT_EQ(expected, gLog[0]);
        }
        DeleteObject(settings);
    }
}

TEST_F(LightmapSettingsTest, TheTableHoldsThreeIDsPerLightmapAndEmptiesWithTheList)
{
    Texture2D* texture = ProduceObject<Texture2D>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(texture);
    LightmapSettings* settings = NewSettings(0);
    LightmapSettings::LightmapArray list = List(2, texture);
    list[1].m_IndirectLightmap = PPtr<Texture2D>(texture);
    settings->SetLightmaps(list);
    ASSERT_EQ(2, settings->GetLightmapCount());
    const int32_t* ids = settings->GetLightmapTextureIDs();
    // Lightmap i starts at 3 * i, with m_Lightmap first and m_IndirectLightmap second. The
    // indirect texture of lightmap 1 is therefore at 3 * 1 + 1 = 4, and unset textures give 0.
    const int32_t expected[] = {texture->GetTextureID(), 0, 0, 0, texture->GetTextureID(), 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], ids[i]) << i;
    settings->SetLightmaps(List(0));
    EXPECT_EQ(0, settings->GetLightmapCount());
    DeleteObject(settings);
    DeleteObject(texture);
}

TEST_F(LightmapSettingsTest, AnAdditiveLevelShiftsItsRenderersAndKeepsTheCurrentMode)
{
    LightmapSettings* current = NewSettings(3, kDualLightmapsMode);
    // The merge is passed just the loaded settings and the queue, so the current settings have to
    // be in the manager slot before it runs.
    m_Scope.SetManager(kLightmapSettings, current);
    LightmapSettings* loaded = NewSettings(2, kDirectionalLightmapsMode);
    TestRenderer& lit = MakeRenderer("lit");
    lit.SetLightmapIndex(0);
    TestRenderer& second = MakeRenderer("second");
    second.SetLightmapIndex(1);
    // Gets no lightmap index, so the merge must leave it without one instead of shifting it to the
    // start of the appended lightmaps.
    TestRenderer& unlit = MakeRenderer("unlit");
    LoadedObjectAwakeQueue queue(kMemTempAlloc);
    queue.Add(*loaded);
    for (TestRenderer* r : {&lit, &second, &unlit})
        queue.Add(*r);

    MergeLoadedLightmapSettings(*loaded, queue);
    EXPECT_EQ(1, Count("The loaded level has a different lightmaps mode than the current one. Current: Dual Lightmaps. Loaded: "
                       "Directional Lightmaps. Will use: Dual Lightmaps."));
    EXPECT_EQ(kDualLightmapsMode, current->GetLightmapsMode());
    EXPECT_EQ(5u, current->GetLightmaps().size());
    // The current level had 3 lightmaps, so the loaded indices 0 and 1 become 3 and 4, and the
    // joined list holds 3 + 2 = 5.
    EXPECT_EQ(3, lit.GetLightmapIndex());
    EXPECT_EQ(4, second.GetLightmapIndex());
    EXPECT_FALSE(unlit.HasLightmap());

    // A level without lightmaps merges nothing; the same mode warns nothing.
    gLog.clear();
    // Its mode differs from the current one as well, so a silent log shows that an empty list ends
    // the merge without the mode warning.
    LightmapSettings* empty = NewSettings(0, kSingleLightmapsMode);
    MergeLoadedLightmapSettings(*empty, queue);
    LightmapSettings* same = NewSettings(1, kDualLightmapsMode);
    MergeLoadedLightmapSettings(*same, queue);
    EXPECT_TRUE(gLog.empty());
    // 5 + 0 + 1 lightmaps. The same queue was passed again with lit and second still in it, so
    // their indices are not compared after the first merge.
    EXPECT_EQ(6u, current->GetLightmaps().size());
    for (LightmapSettings* s : {loaded, empty, same})
        DeleteObject(s);
}
