/*
 * Plays a prepared script into the player by installing DeliverScriptedInputTick as the tick's
 * input source. StartScriptedInputTicks turns each tick's waits into message counts;
 * HearLogMessage counts matching log messages, and a tick goes out only once its own counts are
 * reached, so one held tick holds all later ones. Beacon sightings run by the clock instead and
 * ignore the waits. gScripted belongs to the main thread, while gAwaited is shared with logging
 * threads and is used under its mutex. StopScriptedInput takes the source and listener out again
 * and keeps the text of an unmet wait.
 */
#include "Classes/ScriptedInput.h"

#include "Classes/EngineInterface.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/VaravAppController.h"
#include "Classes/UI/VaravView.h"
#include "Platform/CoreLocation/CoreLocation.h"
#include "Runtime/Player/Input/MotionSensors.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/Player/Time/TimeManager.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
// The texts the file waits for and how often the log has shown each since the start; messages
// come from any thread.
struct AwaitedTexts
{
    std::mutex mutex;
    std::vector<std::string> texts;
    std::vector<int> seen;
};
AwaitedTexts gAwaited;

void HearLogMessage(LogType, const char* format, va_list args)
{
    va_list copy;
    // The first pass only measures and uses up its argument list, so it runs on a copy and leaves
    // args for the second.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return;
    std::string message(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(message.data(), message.size(), format, args);
    std::lock_guard<std::mutex> lock(gAwaited.mutex);
    // A message counts once for a text however often it contains it, and counts for every awaited
    // text it contains.
    for (size_t i = 0; i < gAwaited.texts.size(); ++i)
        if (message.find(gAwaited.texts[i]) != std::string::npos)
            ++gAwaited.seen[i];
}

struct ScriptedState
{
    std::vector<ScriptedInputTick> ticks;
    // For each tick, what its waits need: (index into the awaited texts, messages seen by then).
    std::vector<std::vector<std::pair<size_t, int>>> needs;
    size_t next = 0;
    std::vector<ScriptedBeaconSighting> sightings;
    size_t nextSighting = 0;
    PlatformTouch fingers[kScriptedFingerCount];
    bool down[kScriptedFingerCount] = {};
    // The game view the touches land on when the shell has set none: the screen, one point a pixel.
    TouchView screenView;
};
ScriptedState gScripted;
// Kept outside gScripted, so it survives the reset at the stop and can still be asked for.
std::string gUnmetWait;

// The text of a wait of the next tick that the log has not shown yet; empty when none.
std::string CurrentUnmetWait()
{
    if (gScripted.next >= gScripted.needs.size())
        return std::string();
    std::lock_guard<std::mutex> lock(gAwaited.mutex);
    for (const auto& [text, count] : gScripted.needs[gScripted.next])
        if (text < gAwaited.seen.size() && gAwaited.seen[text] < count)
            return gAwaited.texts[text];
    return std::string();
}

const TouchView* TargetView()
{
    if (const TouchView* view = GetTouchGameView())
        return view;
    int width = 0, height = 0;
    GetScreenSizeForShell(&width, &height);
    gScripted.screenView.width = static_cast<float>(width);
    gScripted.screenView.height = static_cast<float>(height);
    SetTouchGameView(&gScripted.screenView);
    return &gScripted.screenView;
}

void DeliverTouch(const ScriptedInputEvent& event, double time)
{
    PlatformTouch& touch = gScripted.fingers[event.finger];
    const Vector2f location(event.x, event.y);
    // A finger that was not down has no earlier place, so its previous location is the new one and
    // it shows no movement. Began at (10, 20) then moved to (15, 20) gives a previous location of
    // (10, 20) for the move.
    touch.previousLocation = event.phase == kTouchBegan || !gScripted.down[event.finger] ? location : touch.location;
    touch.location = location;
    touch.view = TargetView();
    touch.phase = event.phase;
    touch.tapCount = event.taps;
    touch.timestamp = time;
    gScripted.down[event.finger] = true;

    const PlatformTouch* changed[] = {&touch};
    const PlatformTouch* all[kScriptedFingerCount];
    size_t count = 0;
    // The changed finger is still marked down here, so a touch that ends or is cancelled is among
    // all touches of its own last event; the mark is cleared after the sending.
    for (int i = 0; i < kScriptedFingerCount; ++i)
        if (gScripted.down[i])
            all[count++] = &gScripted.fingers[i];
    const std::span<const PlatformTouch* const> allTouches(all, count);
    if (VaravView* view = GetVaravViewForShell())
        SendTouchesToView(*view, event.phase, changed, allTouches);
    else
        UpdateTouchSlotsFromEvent(changed, allTouches);
    if (event.phase == kTouchEnded || event.phase == kTouchCancelled)
        gScripted.down[event.finger] = false;
}

// Every sighting due by now; the lines of one time and region make one ranging result. A beacon
// is seen only inside its region, so a sighting first takes the device into the region when it is
// outside: the managers that monitor it start ranging when they hear of the entry, from the
// frameworks' queue later in this frame, and the sighting goes out at the next tick, to them.
void DeliverDueSightings()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    const double now = time->GetRealtimeSinceStartup();
    std::vector<CLBeacon> beacons;
    while (gScripted.nextSighting < gScripted.sightings.size() && gScripted.sightings[gScripted.nextSighting].time <= now)
    {
        const ScriptedBeaconSighting& first = gScripted.sightings[gScripted.nextSighting];
        if (GetBeaconRegionState(first.region) != CLRegionStateInside)
        {
            EnterBeaconRegion(first.region);
            // nextSighting has not moved, so the same sighting is tried again at the next tick.
            // Later sightings wait behind it, even those for other regions.
            return;
        }
        beacons.clear();
        for (; gScripted.nextSighting < gScripted.sightings.size(); ++gScripted.nextSighting)
        {
            const ScriptedBeaconSighting& sighting = gScripted.sightings[gScripted.nextSighting];
            // Takes a run of adjacent lines only: times 2, 2, 3 of one region make one result with
            // two beacons and then, once 3 is due, another with one.
            if (sighting.time != first.time || sighting.region != first.region)
                break;
            CLBeacon& beacon = beacons.emplace_back();
            BeaconUUID::FromString(sighting.uuid.c_str(), beacon.proximityUUID);
            beacon.major = static_cast<uint16_t>(sighting.major);
            beacon.minor = static_cast<uint16_t>(sighting.minor);
            beacon.proximity = sighting.proximity;
            beacon.rssi = sighting.rssi;
            beacon.accuracy = sighting.accuracy;
        }
        beacon_sim_emit(first.region.c_str(), beacons.data(), static_cast<int>(beacons.size()));
    }
}

void DeliverLifecycle(int lifecycle)
{
    VaravAppController* controller = GetAppController();
    if (controller == nullptr)
        return;
    switch (lifecycle)
    {
    case ScriptedInputEvent::kResignActive: controller->WillResignActive(); break;
    case ScriptedInputEvent::kBecomeActive: controller->DidBecomeActive(); break;
    case ScriptedInputEvent::kEnterBackground: controller->DidEnterBackground(); break;
    case ScriptedInputEvent::kEnterForeground: controller->WillEnterForeground(); break;
    default: controller->DidReceiveMemoryWarning(); break;
    }
}
}

bool StartScriptedInput(const std::string& path, std::string& error)
{
    std::vector<ScriptedInputTick> ticks;
    std::vector<ScriptedBeaconSighting> sightings;
    // A refused file returns before anything is stopped, so a script already playing goes on.
    if (!LoadScriptedInputFile(path, ticks, sightings, error))
        return false;
    StartScriptedInputTicks(ticks, sightings);
    return true;
}

void StartScriptedInputTicks(const std::vector<ScriptedInputTick>& ticks)
{
    StartScriptedInputTicks(ticks, {});
}

void StartScriptedInputTicks(const std::vector<ScriptedInputTick>& ticks, const std::vector<ScriptedBeaconSighting>& sightings)
{
    StopScriptedInput();
    // The stop above may have noted a wait of the previous script, which must not be reported for
    // this one.
    gUnmetWait.clear();
    gScripted.ticks = ticks;
    gScripted.sightings = sightings;
    std::vector<std::string> texts;
    std::vector<int> waited;
    for (const ScriptedInputTick& tick : ticks)
    {
        std::vector<std::pair<size_t, int>>& needs = gScripted.needs.emplace_back();
        for (const std::string& text : tick.waits)
        {
            size_t at = 0;
            while (at < texts.size() && texts[at] != text)
                ++at;
            if (at == texts.size())
            {
                texts.push_back(text);
                waited.push_back(0);
            }
            // The count is a running total over the script. If ticks 0 and 2 both wait for
            // "ready", they need (0, 1) and (0, 2), so tick 2 is held until a second message shows
            // it; the one that released tick 0 is not enough.
            needs.emplace_back(at, ++waited[at]);
        }
    }
    if (!texts.empty())
    {
        {
            std::lock_guard<std::mutex> lock(gAwaited.mutex);
            gAwaited.texts = texts;
            gAwaited.seen.assign(texts.size(), 0);
        }
        // Listening starts after the texts and zeroed counts are in place; a script without waits
        // adds no listener.
        AddLogListener(&HearLogMessage);
    }
    SetTickInputSource(&DeliverScriptedInputTick);
}

void StopScriptedInput()
{
    // Read first: the lines below clear the counts and needs it is worked out from.
    gUnmetWait = CurrentUnmetWait();
    SetTickInputSource(nullptr);
    RemoveLogListener(&HearLogMessage);
    {
        std::lock_guard<std::mutex> lock(gAwaited.mutex);
        gAwaited.texts.clear();
        gAwaited.seen.clear();
    }
    // Only the stand-by screen view is withdrawn; a view set by the shell stays.
    if (GetTouchGameView() == &gScripted.screenView)
        SetTouchGameView(nullptr);
    gScripted = ScriptedState();
}

void DeliverScriptedInputTick()
{
    // Ahead of both returns below, so sightings still go out while a wait holds the script or
    // after its last tick.
    DeliverDueSightings();
    if (gScripted.next >= gScripted.ticks.size())
        return;
    {
        std::lock_guard<std::mutex> lock(gAwaited.mutex);
        // The needs have one entry per tick, added as the script is started, so this index is
        // valid wherever the tick's is.
        for (const auto& [text, count] : gScripted.needs[gScripted.next])
            if (gAwaited.seen[text] < count)
                return;
    }
    const ScriptedInputTick& tick = gScripted.ticks[gScripted.next++];
    // The end is only asked for; this tick's events are still delivered below.
    if (tick.quit)
        if (VaravAppController* controller = GetAppController())
            controller->EndRunAfterNextFrame();
    for (const ScriptedInputEvent& event : tick.events)
    {
        switch (event.kind)
        {
        case ScriptedInputEvent::kTouch: DeliverTouch(event, tick.time); break;
        case ScriptedInputEvent::kAcceleration:
        {
            const Vector3f value = CompensateSensorVector(Vector3f(event.x, event.y, event.z), GetSensorCompensationOrientation());
            PushAccelerationEvent(value.x, value.y, value.z, tick.time);
            break;
        }
        case ScriptedInputEvent::kText: KeyboardTypeText(event.text); break;
        case ScriptedInputEvent::kDone:
            if (KeyboardIsActive())
                KeyboardDelegate::Instance()->textInputDone();
            break;
        case ScriptedInputEvent::kCancel: KeyboardPressEscape(); break;
        case ScriptedInputEvent::kLifecycle: DeliverLifecycle(event.lifecycle); break;
        }
    }
}

std::string ScriptedInputUnmetWait()
{
    const std::string now = CurrentUnmetWait();
    return now.empty() ? gUnmetWait : now;
}
