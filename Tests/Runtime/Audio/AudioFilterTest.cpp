// The built-in filter components over the recording kit (what reaches their unit and in which
// order) and over the mixer (their defaults reach a real unit): defaults, clamps, bypass as the
// component is enabled and disabled, the reverb filter's presets and the low-pass level curve.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/ReverbPresets.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Tests/Runtime/Audio/AudioTestScope.h"
#include "Tests/Runtime/Audio/RecordingAudioKit.h"

namespace
{
// ProduceObject gives the filter no instance ID, so one is assigned before the object is used.
// ResetToDefaults is not called: the tests see the values the filter was built with, and a test
// that needs the reset calls it itself. The caller ends the filter with DeleteObject.
template <class T>
T* NewFilter()
{
    T* filter = ProduceObject<T>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(filter);
    return filter;
}

// Keeps the recorded calls that make a unit or act on one, in their order, so expectations do not
// depend on whatever else the kit logged. rfind with start position 0 can match only at the front,
// which makes it a prefix test.
std::vector<std::string> UnitCalls()
{
    std::vector<std::string> calls;
    for (const std::string& call : RecordingAudioKit::Calls())
        if (call.rfind("DSP::", 0) == 0 || call.rfind("createDSPByType", 0) == 0)
            calls.push_back(call);
    return calls;
}
} // namespace

// Enabling a filter that has no unit runs two steps, and both show in the log. Making the unit
// sets its bypass from the filter's state, then AddToManagers sends the fields and clears the
// bypass again. That is why each list holds "setBypass 0" twice.
TEST(AudioFilters, EachComponentMakesItsUnitTypeAndPushesItsFieldsInParameterOrder)
{
    AudioTestScope scope(AudioTestKit::Recording);
    struct Case
    {
        // A plain function pointer: the lambdas capture nothing, so each converts to it and
        // filters of different classes fit one table.
        Object* (*make)();
        std::vector<std::string> calls;
    };
    // The number at the end of "createDSPByType" tells the unit types apart. The echo list goes
    // from parameter 1 to 3, so index 2 is not sent; a new field there has to be added to the
    // expected calls.
    const std::vector<Case> cases = {
        {[]() -> Object* { return NewFilter<AudioEchoFilter>(); },
         {"createDSPByType 6", "DSP::setBypass 0", "DSP::setParameter 0 500", "DSP::setParameter 1 0.5", "DSP::setParameter 3 1",
          "DSP::setParameter 4 1", "DSP::setBypass 0"}},
        {[]() -> Object* { return NewFilter<AudioChorusFilter>(); },
         {"createDSPByType 12", "DSP::setBypass 0", "DSP::setParameter 0 0.5", "DSP::setParameter 1 0.5", "DSP::setParameter 2 0.5",
          "DSP::setParameter 3 0.5", "DSP::setParameter 4 40", "DSP::setParameter 5 0.8", "DSP::setParameter 6 0.03",
          "DSP::setBypass 0"}},
        {[]() -> Object* { return NewFilter<AudioDistortionFilter>(); },
         {"createDSPByType 8", "DSP::setBypass 0", "DSP::setParameter 0 0.5", "DSP::setBypass 0"}},
        {[]() -> Object* { return NewFilter<AudioHighPassFilter>(); },
         {"createDSPByType 5", "DSP::setBypass 0", "DSP::setParameter 0 5000", "DSP::setParameter 1 1", "DSP::setBypass 0"}},
        {[]() -> Object* { return NewFilter<AudioLowPassFilter>(); },
         {"createDSPByType 3", "DSP::setBypass 0", "DSP::setParameter 0 5000", "DSP::setParameter 1 1", "DSP::setBypass 0"}},
    };
    for (const Case& c : cases)
    {
        // The downcast from Object holds only because every factory in the table makes a class
        // derived from AudioFilter.
        AudioFilter* filter = static_cast<AudioFilter*>(c.make());
        // Cleared after the object is made, so the comparison covers just what AddToManagers
        // causes.
        RecordingAudioKit::Calls().clear();
        filter->AddToManagers();
        EXPECT_EQ(UnitCalls(), c.calls) << c.calls.front();
        DeleteObject(filter);
    }
}

TEST(AudioFilters, TheReverbFilterPushesItsFourteenParametersInOrder)
{
    AudioTestScope scope(AudioTestKit::Recording);
    AudioReverbFilter* reverb = NewFilter<AudioReverbFilter>();
    reverb->AddToManagers();
    // AddToManagers has already made the unit and pushed once. Clearing here leaves Update's own
    // push: fourteen setParameter calls, with no creation and no bypass among them.
    RecordingAudioKit::Calls().clear();
    reverb->Update();
    const std::vector<std::string> calls = UnitCalls();
    // An assertion, because the loop below indexes calls up to 13 and must not run on a shorter
    // list.
    ASSERT_EQ(calls.size(), 14u);
    const char* values[] = {"0", "0", "0", "1", "0.5", "-10000", "0", "0", "0.04", "100", "100", "5000", "0", "250"};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(calls[size_t(i)], "DSP::setParameter " + std::to_string(i) + " " + values[i]);
    DeleteObject(reverb);
}

TEST(AudioFilters, ADisabledFilterGetsABypassedUnitAndEnablingClearsItWithoutANewOne)
{
    AudioTestScope scope(AudioTestKit::Recording);
    AudioLowPassFilter* filter = NewFilter<AudioLowPassFilter>();
    // Disabled before any unit exists, so the bypass has to come from the creation itself.
    filter->SetEnabled(false);
    RecordingAudioKit::Calls().clear();
    AudioKit::DSP* dsp = filter->GetOrCreateDSP();
    ASSERT_NE(dsp, nullptr);
    // Creation alone sends no parameters. They follow when the filter is added to the managers.
    EXPECT_EQ(UnitCalls(), (std::vector<std::string>{"createDSPByType 3", "DSP::setBypass 1"}));
    bool bypass = false;
    dsp->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    RecordingAudioKit::Calls().clear();
    // SetEnabled(true) is not called: the bypass follows AddToManagers and RemoveFromManagers, and
    // the unit stays the same through both.
    filter->AddToManagers();
    EXPECT_EQ(filter->GetDSP(), dsp);
    EXPECT_EQ(RecordingAudioKit::CallsStartingWith("createDSPByType"), std::vector<std::string>{});
    dsp->getBypass(&bypass);
    EXPECT_FALSE(bypass);
    filter->RemoveFromManagers();
    dsp->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    filter->ReleaseDSP();
    EXPECT_EQ(filter->GetDSP(), nullptr);
    // The log was last cleared before AddToManagers, so this one entry also shows that removing
    // the filter did not release the unit; only ReleaseDSP did.
    EXPECT_EQ(RecordingAudioKit::CallsStartingWith("DSP::release"), std::vector<std::string>{"DSP::release"});
    DeleteObject(filter);
}

TEST(AudioFilters, SettersStoreAndSendTheValueAsGivenAndOnlyTheConsistencyCheckClamps)
{
    AudioTestScope scope(AudioTestKit::Recording);
    AudioEchoFilter* echo = NewFilter<AudioEchoFilter>();
    echo->AddToManagers();
    RecordingAudioKit::Calls().clear();
    echo->SetDelay(0);
    EXPECT_EQ(echo->GetDelay(), 0u);
    // The first unit call is the one compared, as a setter may send the filter's other parameters
    // after it.
    EXPECT_EQ(UnitCalls().front(), "DSP::setParameter 0 0");
    // The delay's range is 10 to 5000: 0 rises to 10 here, and 6000 falls to 5000 below.
    echo->CheckConsistency();
    EXPECT_EQ(echo->GetDelay(), 10u);
    // A delay past the signed range is a negative number to the check.
    echo->SetDelay(0xFFFFFFF0u);
    echo->CheckConsistency();
    // 0xFFFFFFF0 read as a signed 32-bit number is -16, so it lands on the lower bound of 10 and
    // not on the upper one of 5000.
    EXPECT_EQ(echo->GetDelay(), 10u);
    echo->SetDelay(6000);
    echo->CheckConsistency();
    EXPECT_EQ(echo->GetDelay(), 5000u);

    AudioLowPassFilter* lowPass = NewFilter<AudioLowPassFilter>();
    lowPass->AddToManagers();
    RecordingAudioKit::Calls().clear();
    lowPass->SetCutoffFrequency(5.0f);
    EXPECT_EQ(lowPass->GetCutoffFrequency(), 5.0f);
    EXPECT_EQ(UnitCalls().front(), "DSP::setParameter 0 5");

    // This filter is never added to the managers, so its setters and its check work on the stored
    // fields before the test has asked for any unit.
    AudioChorusFilter* chorus = NewFilter<AudioChorusFilter>();
    chorus->SetDelay(0.0f);
    chorus->SetRate(25.0f);
    chorus->SetDryMix(-1.0f);
    chorus->CheckConsistency();
    EXPECT_EQ(chorus->GetDelay(), 0.1f);
    EXPECT_EQ(chorus->GetRate(), 20.0f);
    EXPECT_EQ(chorus->GetDryMix(), 0.0f);
    // Feedback was not set: its default of 0 passes the check unchanged, while the three values
    // above were each moved to a bound.
    EXPECT_EQ(chorus->GetFeedback(), 0.0f);

    AudioReverbFilter* reverb = NewFilter<AudioReverbFilter>();
    reverb->SetRoomRolloff(11.0f);
    reverb->SetReflectionsDelay(5.0f);
    reverb->CheckConsistency();
    EXPECT_EQ(reverb->GetRoomRolloff(), 10.0f);
    EXPECT_EQ(reverb->GetReflectionsDelay(), 5.0f) << "not clamped";
    // The casts give the list one element type, which the braces need to form an initializer list.
    for (Object* o : {static_cast<Object*>(echo), static_cast<Object*>(lowPass), static_cast<Object*>(chorus), static_cast<Object*>(reverb)})
        DeleteObject(o);
}

TEST(AudioFilters, AReverbPresetHoldsItsFieldsAndUserSettingsStick)
{
    AudioTestScope scope(AudioTestKit::Recording);
    AudioReverbFilter* reverb = NewFilter<AudioReverbFilter>();
    reverb->AddToManagers();
    reverb->SetReverbPreset(5);
    EXPECT_EQ(reverb->GetRoom(), -1000.0f);
    EXPECT_EQ(reverb->GetRoomHF(), -6000.0f);
    EXPECT_EQ(reverb->GetDecayTime(), 0.5f);
    reverb->SetRoom(-500.0f);
    EXPECT_EQ(reverb->GetRoom(), -1000.0f) << "the preset is applied again before every push";
    // 27 is one past the last row, so no row is read and the fields keep what preset 5 left in
    // them. Room is therefore still -1000 until the next SetRoom, which now sticks.
    reverb->SetReverbPreset(27);
    EXPECT_EQ(reverb->GetRoom(), -1000.0f);
    reverb->SetRoom(-500.0f);
    EXPECT_EQ(reverb->GetRoom(), -500.0f);
    // A negative preset reads no table row: the fields stay the user's.
    reverb->SetReverbPreset(-3);
    EXPECT_EQ(reverb->GetRoom(), -500.0f);
    reverb->SetRoom(-700.0f);
    EXPECT_EQ(reverb->GetRoom(), -700.0f);
    // Index 13 is the last of the fourteen parameters, so setting the room alone sends the whole
    // set.
    EXPECT_EQ(RecordingAudioKit::Calls().back(), "DSP::setParameter 13 250");
    DeleteObject(reverb);
}

TEST(AudioFilters, TheReverbPresetTable)
{
    // Rows 0 to 26 exist. The pointer is asserted first because the lines below dereference it.
    ASSERT_NE(FindReverbPreset(0), nullptr);
    EXPECT_EQ(FindReverbPreset(0)->room, -10000);
    EXPECT_EQ(FindReverbPreset(0)->roomHF, -10000);
    EXPECT_EQ(FindReverbPreset(0)->flags, 0x33Fu);
    const AudioKit::ReverbProperties& first = *FindReverbPreset(1);
    EXPECT_EQ(first.room, -1000);
    EXPECT_EQ(first.roomHF, -100);
    EXPECT_FLOAT_EQ(first.decayTime, 1.49f);
    EXPECT_FLOAT_EQ(first.decayHFRatio, 0.83f);
    EXPECT_EQ(first.reflections, -2602);
    EXPECT_EQ(first.reverb, 200);
    EXPECT_EQ(first.flags, 0x3Fu);
    EXPECT_FLOAT_EQ(FindReverbPreset(23)->modulationTime, 1.18f);
    EXPECT_FLOAT_EQ(FindReverbPreset(25)->decayTime, 17.23f);
    // Row 26 carries environment 25, so a preset number must not be used as an environment number.
    EXPECT_EQ(FindReverbPreset(26)->environment, 25);
    // Null is the answer on both sides of the table, and callers have to test for it.
    for (int preset : {-1, -3, 27, 100})
        EXPECT_EQ(FindReverbPreset(preset), nullptr) << preset;
}

TEST(AudioFilters, TheLowPassLevelCurveGetsOneKeyFromTheCutoffOnlyWhenEmpty)
{
    AudioTestScope scope(AudioTestKit::Recording);
    AudioLowPassFilter* filter = NewFilter<AudioLowPassFilter>();
    // The reset fills the empty curve with one key at time 0, whose value falls as the cutoff
    // rises: 1 - 5000 / 22000 is about 0.773.
    filter->ResetToDefaults();
    AnimationCurve& curve = filter->GetCustomLowpassLevelCurve();
    ASSERT_EQ(curve.GetKeyCount(), 1);
    EXPECT_EQ(curve.GetPreInfinityInternal(), int(kInternalClamp));
    EXPECT_EQ(curve.GetPostInfinityInternal(), int(kInternalClamp));
    EXPECT_EQ(curve.GetKey(0).time, 0.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(0).value, 1.0f - 5000.0f / 22000.0f);
    // GetCustomLowpassLevelCurve returns a reference, so this key goes into the filter's own
    // curve.
    curve.AddKey(Keyframe(1.0f, 0.25f));
    filter->SetCutoffFrequency(30000.0f);
    // The check lowers the cutoff from 30000 to 22000 but leaves the curve alone, since it already
    // holds keys. Without that condition a user's curve would be lost at each check.
    filter->CheckConsistency();
    EXPECT_EQ(filter->GetCutoffFrequency(), 22000.0f);
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(1).value, 0.25f);
    DeleteObject(filter);
}

TEST(AudioFilters, TheLowPassFilterStoresItsLevelCurveAfterItsTwoFields)
{
    AudioTestScope scope(AudioTestKit::Recording);
    AudioLowPassFilter* written = NewFilter<AudioLowPassFilter>();
    written->ResetToDefaults();
    // The values differ from the defaults of 5000 and 1, so a field that was not read back would
    // show.
    written->SetCutoffFrequency(800.0f);
    written->SetLowpassResonanceQ(3.0f);
    const Keyframe keys[3] = {Keyframe(0.0f, 0.0f, 0.5f, 0.5f), Keyframe(0.5f, 0.75f), Keyframe(1.0f, 1.0f)};
    written->GetCustomLowpassLevelCurve().Assign(keys, keys + 3);
    // Two different wrap modes, so that swapping them in the stored order would be caught.
    written->GetCustomLowpassLevelCurve().SetInternalWrapModes(kInternalClamp, kInternalRepeat);

    std::vector<uint8_t> bytes;
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0, 0);
        transfer.GetCachedWriter().InitWrite(sink);
        written->SerializeWrite(transfer);
        // EndWrite comes before the bytes are read back, so that the cached writer has finished
        // with its sink.
        transfer.GetCachedWriter().EndWrite();
    }
    AudioLowPassFilter* read = NewFilter<AudioLowPassFilter>();
    {
        MemoryCacheReader provider(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
        read->SerializeRead(transfer);
        transfer.GetCachedReader().EndRead();
    }
    EXPECT_EQ(800.0f, read->GetCutoffFrequency());
    EXPECT_EQ(3.0f, read->GetLowpassResonanceQ());
    const AnimationCurve& curve = read->GetCustomLowpassLevelCurve();
    ASSERT_EQ(3, curve.GetKeyCount());
    EXPECT_EQ(0.5f, curve.GetKey(0).outSlope);
    EXPECT_EQ(0.75f, curve.GetKey(1).value);
    EXPECT_EQ(1.0f, curve.GetKey(2).time);
    EXPECT_EQ(int(kInternalClamp), curve.GetPreInfinityInternal());
    EXPECT_EQ(int(kInternalRepeat), curve.GetPostInfinityInternal());

    TypeTree root;
    TypeTreeTransfer transfer(0, root, written, int(sizeof(AudioLowPassFilter)));
    written->SerializeTypeTree(transfer);
    std::vector<std::string> names;
    for (const TypeTree* child : root.m_Children)
        names.push_back(child->m_Name.c_str());
    const std::vector<std::string> expected = {"m_CutoffFrequency", "m_LowpassResonanceQ", "lowpassLevelCustomCurve"};
    // Only the last three names are compared, as the base classes put their own fields first. This
    // assertion keeps names.end() - 3 inside the vector.
    ASSERT_GE(names.size(), expected.size());
    EXPECT_EQ(expected, std::vector<std::string>(names.end() - std::ptrdiff_t(expected.size()), names.end()));
    EXPECT_EQ(3, root.m_Version);
    DeleteObject(written);
    DeleteObject(read);
}

TEST(AudioFilters, AFilterOnTheMixerChangesTheMixOnlyWhileEnabled)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioKit::System& system = *scope.Manager().GetSystem();
    AudioDistortionFilter* distortion = NewFilter<AudioDistortionFilter>();
    // Set while there is no unit: the level is kept in the filter and reaches the unit later.
    distortion->SetDistortionLevel(0.9f);
    AudioKit::DSP* dsp = distortion->GetOrCreateDSP();
    ASSERT_NE(dsp, nullptr);
    distortion->AddToManagers();
    scope.Manager().GetMasterGroup()->addDSP(dsp);
    AudioKit::Channel* channel = nullptr;
    int rate = 0;
    // The sound is made at the mixer's own rate, so a constant 0.1 needs no resampling and can be
    // compared exactly once the filter is bypassed.
    system.getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    system.playSound(-1, MakeFloatSound(system, std::vector<float>(64, 0.1f), 1, rate), false, &channel);
    EXPECT_GT(MixStereo(system, 16)[0], 0.5f);
    // The unit stays in the master group's chain. Bypass alone gives the input back, still
    // playing, because the two mixes take 32 of the sound's 64 frames.
    distortion->RemoveFromManagers();
    EXPECT_EQ(MixStereo(system, 16)[0], 0.1f);
    DeleteObject(distortion);
}

TEST(AudioFilters, ClosingTheKitReleasesTheUnitsAndTheNextAskMakesAFreshOne)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    AudioEchoFilter* echo = NewFilter<AudioEchoFilter>();
    ASSERT_NE(echo->GetOrCreateDSP(), nullptr);
    scope.Manager().ReloadAudioKitSounds();
    // The kit freed every unit as it closed: the filter holds none, so deleting it later touches
    // nothing freed.
    EXPECT_EQ(echo->GetDSP(), nullptr);
    AudioKit::DSP* fresh = echo->GetOrCreateDSP();
    ASSERT_NE(fresh, nullptr);
    // Starts at 0, so the 500 can only come from the unit. It is there although the filter was
    // never added to the managers.
    float delay = 0;
    fresh->getParameter(0, &delay);
    EXPECT_EQ(delay, 500.0f);
    // The kit closes while the filter has a unit again, and the filter is deleted only after that.
    scope.Manager().CloseAudioKit();
    DeleteObject(echo);
}
