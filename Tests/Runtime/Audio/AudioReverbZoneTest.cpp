// Reverb zones over the recording kit: the preset a new zone starts from, the clamps, what reaches
// the kit reverb and when, and the reverb kept across disabling and given back after a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Tests/Runtime/Audio/AudioTestScope.h"
#include "Tests/Runtime/Audio/RecordingAudioKit.h"

namespace
{
// Checks reverb zones by the calls a recording kit writes down, not by sound. A test opens a scope
// on the recording kit, makes bare zones without a game object, drives them through setters and
// through entering and leaving the managers, then reads back the zone's getters and the recorded
// calls. The call list is shared by everything in the scope and keeps growing, so a test clears it
// just before the step it measures. Zones are deleted while the scope is still open.
AudioReverbZone* NewZone()
{
    AudioReverbZone* zone = ProduceObject<AudioReverbZone>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(zone);
    return zone;
}

std::vector<std::string> ReverbCalls()
{
    std::vector<std::string> calls;
    // rfind with position 0 can match only at the start, so this is a prefix test. createReverb is
    // compared whole because it lacks the prefix. Other calls, such as update, are dropped and the
    // order is kept.
    for (const std::string& call : RecordingAudioKit::Calls())
        if (call.rfind("Reverb::", 0) == 0 || call == "createReverb")
            calls.push_back(call);
    return calls;
}
} // namespace

TEST(AudioReverbZones, ANewZoneHoldsTheFirstPresetAndUserSettingsBuildTheirOwnRecord)
{
    AudioTestScope scope(AudioTestKit::Recording);
    AudioReverbZone* zone = NewZone();
    EXPECT_EQ(zone->GetReverbPreset(), 1);
    EXPECT_EQ(zone->GetRoom(), -1000);
    EXPECT_EQ(zone->GetRoomHF(), -100);
    EXPECT_FLOAT_EQ(zone->GetDecayTime(), 1.49f);
    EXPECT_FLOAT_EQ(zone->GetDecayHFRatio(), 0.83f);
    EXPECT_EQ(zone->GetReflections(), -2602);
    EXPECT_EQ(zone->GetReverb(), 200);
    EXPECT_EQ(zone->GetMinDistance(), 10.0f);
    EXPECT_EQ(zone->GetMaxDistance(), 15.0f);
    EXPECT_EQ(zone->GetReverbProperties(1).flags, 0x3Fu);
    // 27 selects the user record, built from the zone's own fields. The zone still holds the first
    // preset's values, so room is -1000 here too, while the flags gain 0x300 over the 0x3F of a
    // table row.
    const AudioKit::ReverbProperties user = zone->GetReverbProperties(27);
    EXPECT_EQ(user.modulationTime, 0.25f);
    EXPECT_EQ(user.flags, 0x33Fu);
    EXPECT_EQ(user.environment, -1);
    EXPECT_EQ(user.room, -1000);
    // A negative preset reads no row before the table: the zone's own settings.
    EXPECT_EQ(zone->GetReverbProperties(-3).flags, 0x33Fu);
    DeleteObject(zone);
}

TEST(AudioReverbZones, SettersClampAndTheMaximumFollowsTheMinimum)
{
    AudioTestScope scope(AudioTestKit::Recording);
    AudioReverbZone* zone = NewZone();
    zone->SetMinDistance(-5.0f);
    EXPECT_EQ(zone->GetMinDistance(), 0.0f);
    // The maximum is still 15 here, so a minimum of 20 would cross it; the maximum is pushed up to
    // 20.
    zone->SetMinDistance(20.0f);
    EXPECT_EQ(zone->GetMaxDistance(), 20.0f) << "raised to the minimum";
    // From this side the minimum wins: 3 is below 20, so the maximum stays at 20.
    zone->SetMaxDistance(3.0f);
    EXPECT_EQ(zone->GetMaxDistance(), 20.0f);
    zone->SetRoom(500);
    EXPECT_EQ(zone->GetRoom(), 0);
    // 0.2 lies inside the range and passes unchanged, which shows that the 0.3 read below is the
    // upper limit.
    zone->SetReflectionsDelay(0.2f);
    EXPECT_FLOAT_EQ(zone->GetReflectionsDelay(), 0.2f);
    zone->SetReflectionsDelay(0.5f);
    EXPECT_FLOAT_EQ(zone->GetReflectionsDelay(), 0.3f);
    zone->SetLFReference(5000.0f);
    EXPECT_EQ(zone->GetLFReference(), 1000.0f);
    DeleteObject(zone);
}

TEST(AudioReverbZones, APresetReachesTheKitAtTheNextApplicationAndUserFieldsStay)
{
    AudioTestScope scope(AudioTestKit::Recording);
    AudioReverbZone* zone = NewZone();
    zone->AddToManagers();
    RecordingAudioKit::Calls().clear();
    zone->SetReverbPreset(5);
    EXPECT_EQ(ReverbCalls(), std::vector<std::string>{}) << "a preset alone does not touch the kit";
    // A field setter is what sends the settings. Preset 5 is still selected, so its own room of
    // -1000 goes to the kit while the zone's field already reads -500.
    zone->SetRoom(-500);
    EXPECT_EQ(zone->GetRoom(), -500);
    EXPECT_EQ(ReverbCalls().back(), "Reverb::setProperties room -1000 roomHF -6000 decay 0.5 flags 0x3F");
    RecordingAudioKit::Calls().clear();
    // Moving to the user preset leaves the fields alone: room keeps -500, and roomHF keeps the
    // -6000 copied from preset 5, as the next application shows.
    zone->SetReverbPreset(27);
    EXPECT_EQ(zone->GetRoom(), -500);
    EXPECT_EQ(ReverbCalls(), std::vector<std::string>{});
    zone->SetDecayTime(2.0f);
    EXPECT_EQ(ReverbCalls().back(), "Reverb::setProperties room -500 roomHF -6000 decay 2 flags 0x33F");
    // Selecting a table preset again overwrites the user's fields: room goes from -500 to -1000
    // and decay from 2 to 0.5.
    zone->SetReverbPreset(5);
    EXPECT_EQ(zone->GetRoom(), -1000);
    EXPECT_EQ(zone->GetDecayTime(), 0.5f);
    DeleteObject(zone);
}

TEST(AudioReverbZones, DisablingKeepsTheKitReverbAndEnablingReactivatesTheSameOne)
{
    AudioTestScope scope(AudioTestKit::Recording);
    AudioReverbZone* zone = NewZone();
    zone->AddToManagers();
    AudioKit::Reverb* reverb = zone->GetKitReverb();
    ASSERT_NE(reverb, nullptr);
    EXPECT_TRUE(zone->GetNode().IsLinked());
    RecordingAudioKit::Calls().clear();
    zone->RemoveFromManagers();
    EXPECT_FALSE(zone->GetNode().IsLinked());
    // One call and no release: the reverb is only switched off, so the zone can find it again.
    EXPECT_EQ(ReverbCalls(), std::vector<std::string>{"Reverb::setActive 0"});
    RecordingAudioKit::Calls().clear();
    zone->AddToManagers();
    EXPECT_EQ(zone->GetKitReverb(), reverb);
    const std::vector<std::string> calls = ReverbCalls();
    // Asserted, not expected, because the lines below index the vector.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "Reverb::setActive 1");
    // The position comes first, then the default minimum 10 and maximum 15.
    EXPECT_EQ(calls[1], "Reverb::set3DAttributes 0 0 0 10 15");
    EXPECT_EQ(calls[2].rfind("Reverb::setProperties room -1000", 0), 0u) << calls[2];
    // Read from the unfiltered list, since ReverbCalls drops update.
    EXPECT_EQ(RecordingAudioKit::Calls().back(), "update");
    DeleteObject(zone);
}

TEST(AudioReverbZones, AfterAnAwakeTheRoomRolloffFactorReadsZero)
{
    AudioTestScope scope(AudioTestKit::Recording);
    AudioReverbZone* zone = NewZone();
    zone->SetReverbPreset(27);
    zone->SetRoomRolloffFactor(4.0f);
    EXPECT_EQ(zone->GetRoomRolloffFactor(), 4.0f);
    // The 4 stored above does not outlive an awake, even with the user preset selected.
    zone->AwakeAfterLoad(0);
    EXPECT_EQ(zone->GetRoomRolloffFactor(), 0.0f);
    DeleteObject(zone);
}

TEST(AudioReverbZones, AKitRestartGivesOnlyTheListedZonesAReverbBack)
{
    AudioTestScope scope(AudioTestKit::Recording);
    AudioReverbZone* enabled = NewZone();
    AudioReverbZone* disabled = NewZone();
    enabled->AddToManagers();
    disabled->AddToManagers();
    // This zone leaves the list but still owns its reverb. The restart therefore releases two
    // reverbs and creates one, for the zone still listed.
    disabled->RemoveFromManagers();
    RecordingAudioKit::Calls().clear();
    scope.Manager().ReloadAudioKitSounds();
    EXPECT_EQ(RecordingAudioKit::CallsStartingWith("Reverb::release").size(), 2u);
    EXPECT_EQ(RecordingAudioKit::CallsStartingWith("createReverb").size(), 1u);
    EXPECT_NE(enabled->GetKitReverb(), nullptr);
    EXPECT_EQ(disabled->GetKitReverb(), nullptr);
    DeleteObject(enabled);
    DeleteObject(disabled);
}
