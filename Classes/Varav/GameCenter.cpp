/*
 * Passes Game Center requests to GameKit and brings the answers back as calls to managed methods.
 * Completions can arrive on other threads, so there are two ways back: an immediate call on an
 * attached thread, or a queue of method names and arguments that the delivery function empties one
 * entry per call. Work on textures, photo counts and result arrays is moved to the main thread
 * first. The lazily made state, the result queue and the achievement cache are shared by the
 * requests; the queue and the cache have a mutex of their own. Leaderboard loads also report to a
 * managed board object, held weakly so that scripts can drop it while a load runs.
 */
#include "Classes/Varav/GameCenter.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <ctime>

#include "Classes/UI/VaravAppController.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/HostKit/RunLoop.h"
#include "Platform/HostKit/SystemVersion.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingThreadAttachment.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
const char kNamespace[] = "VaravEngine.SocialPlatforms.GameCenter";
const char kClass[] = "GameCenterPlatform";

// userImage is a plain pointer that the garbage collector cannot see from here. The strong handle
// beside it keeps the image alive, so the two must be replaced together.
struct GameCenterState
{
    bool supported = false;
    MonoObject* userImage = nullptr;
    uint32_t userImageHandle = 0;
    MonoDomain* domain = nullptr;
};
std::unique_ptr<GameCenterState> gState;

struct QueuedResult
{
    // Just the pointer is stored, so the name must outlive the queue entry. The calls in this code
    // pass string literals.
    const char* method;
    int argument;
};
std::mutex gQueueMutex;
std::deque<QueuedResult> gQueue;

// The achievement cache is touched by completions on other threads and by the main thread.
std::mutex gCacheMutex;
// Null means that no achievements were loaded yet, which differs from a loaded but empty map:
// GameCenterReportProgress loads first when it finds null.
std::unique_ptr<std::map<std::string, GKAchievement>> gAchievementCache;
// Atomic because the setter writes it without the cache mutex, while a report may read it on a
// completion's thread.
std::atomic<bool> gShowCompletionBanner{false};

// Managed value type of a profile; the layout Mono gives the sequential struct on this platform.
struct GcUserProfileData
{
    MonoString* userName;
    MonoString* userID;
    // Booleans cross to managed code as 32-bit integers, here and in the structs below, where they
    // are filled with 1 or 0.
    int32_t isFriend;
    MonoObject* image;
};

// The image goes over as null in this struct and follows later through
// SetAchievementDescriptionImage, once its PNG has arrived.
struct GcAchievementDescriptionData
{
    MonoString* identifier;
    MonoString* title;
    MonoObject* image;
    MonoString* achievedDescription;
    MonoString* unachievedDescription;
    int32_t hidden;
    int32_t points;
};

// The 64-bit value crosses as its low and high words.
struct GcScoreData
{
    MonoString* category;
    int32_t valueLow;
    int32_t valueHigh;
    int32_t date;
    MonoString* formattedValue;
    MonoString* playerID;
    int32_t rank;
};

struct GcAchievementData
{
    MonoString* identifier;
    double percentCompleted;
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate;
};

GameCenterState& State()
{
    if (gState == nullptr)
    {
        gState = std::make_unique<GameCenterState>();
        gState->supported = IsGKLocalPlayerClassPresent() && CompareVersionTexts(GetHostSystemVersion(), "4.1") >= 0;
        // A completion thread may be the first to ask: the domain is the runtime's own then.
        gState->domain = mono_domain_get() != nullptr ? mono_domain_get() : mono_get_root_domain();
        if (!gState->supported)
            ConsolePrintf("Warning, GameCenter is not supported on this device\n");
    }
    return *gState;
}

// Decides whether player photos are loaded and whether a new achievement gets the completion
// banner setting. Older systems get placeholder images instead of photos.
bool AtLeast5() { return CompareVersionTexts(GetHostSystemVersion(), "5.0") >= 0; }

// Null when the managed runtime, the class or the method cannot be found. Of these just the
// missing method is logged, and Invoke then drops the call.
MonoMethod* FindMethod(const char* name)
{
    MonoManager* manager = GetMonoManagerIfExists();
    if (manager == nullptr)
        return nullptr;
    MonoClass* klass = manager->FindClassInAssemblies(kClass, kNamespace);
    if (klass == nullptr)
        return nullptr;
    // A parameter count of -1 matches the name with any number of parameters, so overloads of one
    // name could not be told apart here.
    MonoMethod* method = mono_class_get_method_from_name(klass, name, -1);
    if (method == nullptr)
        ConsolePrintf("GameCenterPlatform has no method %s\n", name);
    return method;
}

// Runs the call on this thread, attached when it is not the main thread; a thread that finds no
// free attachment slot hands the call to the main thread instead of losing it (so the call must
// own what it uses).
template <class Call>
void OnManagedThread(Call call)
{
    // Fetched before the thread check because it supplies the domain that a foreign thread
    // attaches to.
    GameCenterState& state = State();
    if (CurrentThread::IsMainThread())
    {
        call();
        return;
    }
    if (AttachThreadToScripting(state.domain) == 0)
    {
        HostRunLoop::PerformOnMainThread(call);
        return;
    }
    call();
    // Reached just by a thread that this function attached itself, so attach and detach stay
    // paired. The main thread returns earlier and stays attached.
    DetachThreadFromScripting();
}

void Invoke(const char* name, void** arguments)
{
    MonoMethod* method = FindMethod(name);
    if (method == nullptr)
        return;
    // With this slot given, Mono stores a managed exception here instead of letting it unwind
    // through native frames. It goes no further than this function.
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, nullptr, arguments, &exception);
}

void InvokeWithValue(const char* name, void* value, int index)
{
    // mono_runtime_invoke takes value types by address, so both the struct and the index are
    // passed as pointers to their storage.
    void* arguments[] = {value, &index};
    Invoke(name, arguments);
}

void InvokeWithObject(const char* name, MonoObject* object, int index)
{
    // An object reference is passed as the pointer itself, unlike the struct in InvokeWithValue;
    // the index still goes by address.
    void* arguments[] = {object, &index};
    Invoke(name, arguments);
}

MonoObject* TextureFromPNG(const std::vector<unsigned char>& png)
{
    Texture2D* texture = Texture2D::Allocate(4, kMemTexture);
    if (texture == nullptr)
        return nullptr;
    // The image's own size comes with its PNG, which the load takes over.
    if (texture->InitTexture(76, 76, kTexFormatARGB32, 0))
        texture->LoadImage(png.data(), png.size(), false, false);
    return ToMonoObject(GetOrCreateManagedWrapper(texture));
}

// Main thread: the texture of a photo result, or the placeholder.
MonoObject* PhotoResult(const std::vector<unsigned char>* png, const std::optional<GKError>& error)
{
    // An error does not rule out an image: when a PNG comes along with it, that one is used. An
    // error without a PNG, or neither of the two, gives the placeholder.
    if (error)
    {
        ConsolePrintf("Failed to download image: %s\n", error->description.c_str());
        if (error->domain == kGKErrorDomain && error->code == 3)
            ConsolePrintf("The user probably does not have a profile photo set up\n");
        if (png == nullptr)
            return CreateGameCenterPlaceholderImage();
        ConsolePrintf("Using cached image\n");
    }
    return png != nullptr ? TextureFromPNG(*png) : CreateGameCenterPlaceholderImage();
}

// A friends load answers whether it got its list; a users load only ends.
void TriggerPlayersEnd(int condition, bool loaded = true)
{
    // Condition 1 stands for the friends list and other values for a users request, throughout the
    // player functions. The loaded flag has no effect on a users request.
    if (condition == 1)
        QueueGameCenterResult("TriggerFriendsCallbackWrapper", loaded ? 1 : 0);
    else
        QueueGameCenterResultNoArgument("TriggerUsersCallbackWrapper");
}

// One batch of players whose photos come back one by one.
struct PhotoBatch
{
    int condition;
    int count;
    // Changed on the main thread alone, so it needs no lock. The batch itself is shared by the
    // photo callbacks and lives until the last of them is gone.
    int done = 0;
};

// Sends the list in stages: a clear with the new count, one entry per player, then the photos as
// they arrive. The end is reported after the last photo, so scripts hear of it when the images are
// in place.
void ProcessPlayers(const std::vector<GKPlayer>& players, int condition)
{
    const int count = int(players.size());
    // The players are captured by copy because the call may run later on the main thread, after
    // the GameKit callback has returned.
    OnManagedThread([players, condition, count] {
        InvokeGameCenterNow(condition == 1 ? "ClearFriends" : "ClearUsers", count);
        for (int i = 0; i < count; ++i)
        {
            GcUserProfileData data = {};
            data.userName = mono_string_new(mono_domain_get(), players[i].alias.c_str());
            data.userID = mono_string_new(mono_domain_get(), players[i].playerID.c_str());
            data.isFriend = players[i].isFriend ? 1 : 0;
            // Before system 5.0 no photo load follows, so the placeholder has to travel with the
            // profile. Later systems start with null and get the image through SetFriendImage or
            // SetUserImage.
            data.image = AtLeast5() ? nullptr : CreateGameCenterPlaceholderImage();
            InvokeWithValue(condition == 1 ? "SetFriends" : "SetUser", &data, i);
        }
    });
    // With no players, or no photos to wait for, no callback would ever raise the count to its
    // end, so the end is reported here.
    if (count == 0 || !AtLeast5())
    {
        TriggerPlayersEnd(condition);
        return;
    }
    auto batch = std::make_shared<PhotoBatch>(PhotoBatch{condition, count});
    for (int i = 0; i < count; ++i)
        GKLoadPhoto(players[i], [batch, i](const std::vector<unsigned char>* png, const std::optional<GKError>& error) {
            // The PNG pointer belongs to the callback's caller. The bytes are copied so that the
            // main thread can read them on a later turn.
            std::optional<std::vector<unsigned char>> photo;
            if (png != nullptr)
                photo = *png;
            // Textures and the batch's count belong to the main thread.
            HostRunLoop::PerformOnMainThread([batch, i, photo, error] {
                MonoObject* image = PhotoResult(photo ? &*photo : nullptr, error);
                InvokeWithObject(batch->condition == 1 ? "SetFriendImage" : "SetUserImage", image, i);
                // Photos may arrive in any order and failed ones count too, since they get a
                // placeholder. With three players, the third arrival brings done to 3 and ends the
                // batch.
                if (++batch->done == batch->count)
                    TriggerPlayersEnd(batch->condition);
            });
        });
}

void LoadPlayers(const std::vector<std::string>* ids, int condition)
{
    // A friends request gets here with null when its IDs could not be loaded; GameCenterLoadUsers
    // passes the address of a real list.
    if (ids == nullptr)
    {
        TriggerPlayersEnd(condition, false);
        return;
    }
    GKLoadPlayers(*ids, [condition](const std::vector<GKPlayer>* players, const std::optional<GKError>& error) {
        if (error || players == nullptr)
        {
            ConsolePrintf("Error while loading user list\n");
            TriggerPlayersEnd(condition, false);
            return;
        }
        ProcessPlayers(*players, condition);
    });
}

// Needs an existing cache, which GameCenterReportProgress makes sure of before calling. It must be
// called without gCacheMutex held, because it locks that mutex itself.
void ReportCachedAchievement(const std::string& identifier, double progress)
{
    GKAchievement achievement;
    {
        std::lock_guard<std::mutex> lock(gCacheMutex);
        ConsolePrintf("Looking for %s, cache count is %d\n", identifier.c_str(), int(gAchievementCache->size()));
        auto found = gAchievementCache->find(identifier);
        if (found != gAchievementCache->end())
        {
            // Progress that does not rise is not sent again. With 50 cached, a report of 40 or 50
            // is answered with 0, while 75 updates the entry and goes on to GameKit.
            if (found->second.percentComplete >= 100.0 || found->second.percentComplete >= progress)
            {
                ConsolePrintf("Already reported %s\n", identifier.c_str());
                QueueGameCenterResult("ProgressCallbackWrapper", 0);
                return;
            }
            found->second.percentComplete = progress;
        }
        else
        {
            GKAchievement created;
            created.identifier = identifier;
            created.percentComplete = progress;
            if (AtLeast5())
                created.showsCompletionBanner = gShowCompletionBanner.load();
            found = gAchievementCache->emplace(identifier, created).first;
        }
        // Copied under the lock so that the report below runs without it and later cache changes
        // cannot affect the entry being sent.
        achievement = found->second;
    }
    ConsolePrintf("Reporting achievement %s, with %f\n", identifier.c_str(), progress);
    GKReportAchievement(achievement, [](const std::optional<GKError>& error) {
        QueueGameCenterResult("ProgressCallbackWrapper", error ? 0 : 1);
    });
}
// Uses the calling thread's current domain, so the thread must be attached to the runtime. The
// functions here call it on the main thread or inside OnManagedThread.
MonoString* NewText(const std::string& text) { return mono_string_new(mono_domain_get(), text.c_str()); }

// Achievement descriptions: one image per description comes back by itself; the batch ends when
// the last has, counted on the main thread.
struct ImageBatch
{
    int count;
    int done = 0;
};

void DeliverAchievementDescriptions(const std::vector<GKAchievementDescription>& descriptions)
{
    const int count = int(descriptions.size());
    // The whole list is copied into the call, which may be handed to the main thread and outlive
    // the caller's vector.
    OnManagedThread([descriptions, count] {
        InvokeGameCenterNow("ClearAchievementDescriptions", count);
        for (int i = 0; i < count; ++i)
        {
            const GKAchievementDescription& d = descriptions[i];
            GcAchievementDescriptionData data = {};
            data.identifier = NewText(d.identifier);
            data.title = NewText(d.title);
            data.image = nullptr;
            data.achievedDescription = NewText(d.achievedDescription);
            data.unachievedDescription = NewText(d.unachievedDescription);
            data.hidden = d.hidden ? 1 : 0;
            data.points = d.maximumPoints;
            InvokeWithValue("SetAchievementDescription", &data, i);
        }
    });
    // An empty list starts no image loads, so the trigger that normally follows the last image has
    // to be queued here.
    if (count == 0)
    {
        ConsolePrintf("Achievement description loading was successful but none were returned\n");
        QueueGameCenterResultNoArgument("TriggerAchievementDescriptionCallback");
        return;
    }
    auto batch = std::make_shared<ImageBatch>(ImageBatch{count});
    for (int i = 0; i < count; ++i)
        GKLoadAchievementImage(descriptions[i], [batch, i](const std::vector<unsigned char>* png, const std::optional<GKError>& error) {
            std::optional<std::vector<unsigned char>> image;
            if (png != nullptr)
                image = *png;
            HostRunLoop::PerformOnMainThread([batch, i, image, error] {
                // Counted before the outcome is looked at, so a failed image still moves the batch
                // towards its end. With two descriptions, one failure and one image make 2 and
                // queue the trigger.
                ++batch->done;
                if (error || !image)
                    ConsolePrintf("Failed to load achievement image nr %d\n", i);
                else
                    InvokeWithObject("SetAchievementDescriptionImage", TextureFromPNG(*image), i);
                if (batch->done == batch->count)
                    QueueGameCenterResultNoArgument("TriggerAchievementDescriptionCallback");
            });
        });
}

// Formats seconds since 1970 as UTC text for the log: 86400 gives "1970-01-02 00:00:00 +0000".
std::string DateText(int seconds)
{
    const std::time_t time = seconds;
    std::tm parts = {};
    gmtime_r(&time, &parts);
    // The text takes 25 characters and a terminator. A 32-bit count of seconds stays within
    // four-digit years, so 40 is enough.
    char text[40];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

// Fills an array element or a local struct alike. Array elements lie in the managed heap, so their
// string references are stored through the write barrier, which tells the collector about them;
// the plain numbers need none.
void FillScore(GcScoreData& data, const GKScore& score)
{
    // Made unsigned first so that the split works on the bit pattern. 4294967298 gives low 2 and
    // high 1, and -1 gives -1 in both words.
    const uint64_t value = static_cast<uint64_t>(score.value);
    mono_gc_wbarrier_generic_store(&data.category, reinterpret_cast<MonoObject*>(NewText(score.category)));
    data.valueLow = static_cast<int32_t>(static_cast<uint32_t>(value & 0xFFFFFFFFu));
    data.valueHigh = static_cast<int32_t>(static_cast<uint32_t>(value >> 32));
    data.date = score.date;
    mono_gc_wbarrier_generic_store(&data.formattedValue, reinterpret_cast<MonoObject*>(NewText(score.formattedValue)));
    mono_gc_wbarrier_generic_store(&data.playerID, reinterpret_cast<MonoObject*>(NewText(score.playerID)));
    data.rank = score.rank;
}

MonoClass* ScoreDataClass()
{
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr ? manager->FindClassInAssemblies("GcScoreData", kNamespace) : nullptr;
}

// The managed GcLeaderboard that hears a load's results, while it lives and is not disposed.
struct LeaderboardReceiver
{
    // Guards the handle, because a board may be disposed while a load's completion asks for its
    // target.
    std::mutex mutex;
    uint32_t handle = 0;

    // Null when the board was disposed or already collected: the handle is weak and does not keep
    // the board alive by itself.
    MonoObject* Target()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return handle != 0 ? mono_gchandle_get_target(handle) : nullptr;
    }
};

// Looks for a method with exactly one parameter on the receiver's own class. The argument follows
// Mono's convention: an address for a value type, the pointer itself for an array or string.
void InvokeOnReceiver(MonoObject* receiver, const char* name, void* argument)
{
    MonoMethod* method = mono_class_get_method_from_name(mono_object_get_class(receiver), name, 1);
    if (method == nullptr)
    {
        ConsolePrintf("GcLeaderboard has no method %s\n", name);
        return;
    }
    void* arguments[] = {argument};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, receiver, arguments, &exception);
}

// Shared by the platform's score load and the GcLeaderboard loads (those have a receiver).
void LoadScores(const std::shared_ptr<GKLeaderboard>& leaderboard, const std::shared_ptr<LeaderboardReceiver>& receiver)
{
    // The callback holds shared references to the board and the receiver, so both outlive a
    // NativeLeaderboard that is disposed during the load.
    leaderboard->loadScores([leaderboard, receiver](const std::vector<GKScore>* scores, const std::optional<GKError>& error) {
        // The scores are copied here because the main thread reads them after this callback has
        // returned.
        std::vector<GKScore> found;
        if (scores != nullptr)
            found = *scores;
        // The script's delegate and the board it can see change on the main thread only; the
        // board's result is queued from there, after its setters.
        HostRunLoop::PerformOnMainThread([leaderboard, receiver, found, error] {
            MonoClass* klass = ScoreDataClass();
            if (klass == nullptr)
                return;
            // After an error the array is empty rather than missing, so the platform's own score
            // callback still gets an array to work with.
            MonoArray* array = mono_array_new(mono_domain_get(), klass, error ? 0 : found.size());
            if (error)
            {
                ConsolePrintf("Failed to load scores %s\n", error->description.c_str());
                if (receiver != nullptr)
                    QueueGameCenterResult("LeaderboardCallbackWrapper", 0);
            }
            else
            {
                for (size_t i = 0; i < found.size(); ++i)
                {
                    // The element size comes from the managed class, and the address is then read
                    // as the native struct, so the two layouts have to agree.
                    GcScoreData* data = reinterpret_cast<GcScoreData*>(mono_array_addr_with_size(array, mono_class_array_element_size(klass), i));
                    FillScore(*data, found[i]);
                    ConsolePrintf("Nr %d: %s - %s - %s\n", int(i), found[i].playerID.c_str(), found[i].formattedValue.c_str(),
                                  DateText(found[i].date).c_str());
                }
                if (receiver != nullptr)
                {
                    // A board that is gone misses its setters, yet the success result below is
                    // still queued.
                    if (MonoObject* target = receiver->Target())
                    {
                        InvokeOnReceiver(target, "SetScores", array);
                        if (const std::optional<GKScore> local = leaderboard->localPlayerScore())
                        {
                            GcScoreData data = {};
                            FillScore(data, *local);
                            InvokeOnReceiver(target, "SetLocalScore", &data);
                        }
                        else
                            ConsolePrintf("No local player score found\n");
                        // Kept in a local because the managed setter takes a value type and needs
                        // its address.
                        uint32_t maxRange = leaderboard->maxRange();
                        InvokeOnReceiver(target, "SetMaxRange", &maxRange);
                        InvokeOnReceiver(target, "SetTitle", NewText(leaderboard->title()));
                    }
                    QueueGameCenterResult("LeaderboardCallbackWrapper", 1);
                }
            }
            // Without a receiver the array goes straight to the platform class, after a failure
            // too. A load with a receiver has queued its result above instead.
            if (receiver == nullptr)
            {
                void* arguments[] = {array};
                Invoke("ScoreLoaderCallbackWrapper", arguments);
            }
        });
    });
}

// The delegate of one screen: it lives from the screen's presentation until the user finishes
// it, then dismisses it and goes with it.
class GameCenterScreenWrapper : public GKGameCenterScreenDelegate
{
public:
    // Takes ownership of the screen and registers itself as its delegate. The object must come
    // from new, since it deletes itself when the screen finishes.
    explicit GameCenterScreenWrapper(GKGameCenterScreen* screen) : m_Screen(screen) { m_Screen->delegate = this; }
    void Present() { PresentGameKitScreen(GetRootViewControllerForShell(), m_Screen.get(), true); }
    void screenDidFinish(GKGameCenterScreen&) override
    {
        // Dismissed before the delete, which destroys the screen as well. No member may be touched
        // after that.
        DismissGameKitScreen(GetRootViewControllerForShell(), true);
        delete this;
    }

private:
    std::unique_ptr<GKGameCenterScreen> m_Screen;
};
}

bool IsGameCenterSupported() { return State().supported; }

// Afterwards the next use of the state checks for support again, and the next progress report
// loads the achievements anew. Results still waiting in the queue are dropped undelivered.
void ResetGameCenterState()
{
    gState.reset();
    std::lock_guard<std::mutex> lock(gQueueMutex);
    gQueue.clear();
    std::lock_guard<std::mutex> cacheLock(gCacheMutex);
    gAchievementCache.reset();
    gShowCompletionBanner = false;
}

void InvokeGameCenterNow(const char* method, int argument)
{
    OnManagedThread([method, argument] {
        // Points at the lambda's own copy of the argument, which is still there if the call is
        // moved to the main thread. The copy is const inside the lambda, hence the cast.
        void* arguments[] = {const_cast<int*>(&argument)};
        // The marker value stands for a method without parameters, so it cannot be sent as a real
        // argument.
        Invoke(method, argument == kGameCenterNoArgument ? nullptr : arguments);
    });
}

// Runs no managed code, so a completion can call it from a thread that is not attached. The script
// hears of the result when DeliverGameCenterResults reaches it.
void QueueGameCenterResult(const char* method, int argument)
{
    std::lock_guard<std::mutex> lock(gQueueMutex);
    gQueue.push_back({method, argument});
}

void QueueGameCenterResultNoArgument(const char* method) { QueueGameCenterResult(method, kGameCenterNoArgument); }

size_t GetQueuedGameCenterResultCount()
{
    std::lock_guard<std::mutex> lock(gQueueMutex);
    return gQueue.size();
}

// Delivers at most one result per call, oldest first: three queued results need three calls.
void DeliverGameCenterResults()
{
    // Taken out under the lock and delivered outside it: a managed method that reports again
    // queues without waiting on itself.
    QueuedResult result;
    {
        std::lock_guard<std::mutex> lock(gQueueMutex);
        if (gQueue.empty())
            return;
        result = gQueue.front();
        gQueue.pop_front();
    }
    if (result.method != nullptr)
        InvokeGameCenterNow(result.method, result.argument);
}

// A 76 by 76 texture that gets no image data here, used wherever a real picture is missing. Null
// when the texture cannot be allocated.
MonoObject* CreateGameCenterPlaceholderImage()
{
    Texture2D* texture = Texture2D::Allocate(4, kMemTexture);
    if (texture == nullptr)
        return nullptr;
    texture->InitTexture(76, 76, kTexFormatARGB32, 0);
    return ToMonoObject(GetOrCreateManagedWrapper(texture));
}

// An unsupported device and an already authenticated player are answered at once, without the
// queue. Otherwise the answer is queued when GameKit's completion, and on system 5.0 or later the
// photo load, is over.
void GameCenterAuthenticate()
{
    if (!State().supported)
    {
        InvokeGameCenterNow("AuthenticateCallbackWrapper", 0);
        return;
    }
    if (GetGameKitService().authenticated)
    {
        InvokeGameCenterNow("AuthenticateCallbackWrapper", 1);
        return;
    }
    GKAuthenticateLocalPlayer([](const std::optional<GKError>& error) {
        // Success is judged by the service's state and not by the error, which may be absent even
        // on this path; the log line allows for that.
        if (!GetGameKitService().authenticated)
        {
            ConsolePrintf("Failed to authenticate local user %s\n", error ? error->description.c_str() : "");
            QueueGameCenterResult("AuthenticateCallbackWrapper", 0);
            return;
        }
        if (AtLeast5())
        {
            ConsolePrintf("User authenticated (>iOS5)\n");
            // Starts with the ID alone and takes the full entry when the service's player list has
            // one. The photo is requested in either case.
            GKPlayer local;
            local.playerID = GetGameKitService().playerID;
            for (const GKPlayer& player : GetGameKitService().players)
                if (player.playerID == local.playerID)
                    local = player;
            GKLoadPhoto(local, [](const std::vector<unsigned char>* png, const std::optional<GKError>& photoError) {
                std::optional<std::vector<unsigned char>> photo;
                if (png != nullptr)
                    photo = *png;
                HostRunLoop::PerformOnMainThread([photo, photoError] {
                    GameCenterState& state = State();
                    // Releases the previous image's handle before its number is overwritten, or
                    // that image could not be collected any more.
                    if (state.userImageHandle != 0)
                        mono_gchandle_free(state.userImageHandle);
                    state.userImage = PhotoResult(photo ? &*photo : nullptr, photoError);
                    // A strong, unpinned handle: it keeps the image alive but lets the collector
                    // move it. No image is recorded as handle 0.
                    state.userImageHandle = state.userImage != nullptr ? mono_gchandle_new(state.userImage, false) : 0;
                    // Queued after the image is stored, so a script that asks for the user image
                    // in its callback gets the new one.
                    QueueGameCenterResult("AuthenticateCallbackWrapper", 1);
                });
            });
            return;
        }
        ConsolePrintf("User authenticated\n");
        HostRunLoop::PerformOnMainThread([] {
            GameCenterState& state = State();
            state.userImage = CreateGameCenterPlaceholderImage();
            state.userImageHandle = state.userImage != nullptr ? mono_gchandle_new(state.userImage, false) : 0;
            QueueGameCenterResult("AuthenticateCallbackWrapper", 1);
        });
    });
}

bool GameCenterAuthenticated() { return State().supported && GetGameKitService().authenticated; }

std::string GameCenterUserName() { return State().supported ? GetGameKitService().alias : std::string(); }
std::string GameCenterUserID() { return State().supported ? GetGameKitService().playerID : std::string(); }
bool GameCenterUnderage() { return State().supported && GetGameKitService().underage; }

// Returns the stored image while the player is authenticated. Otherwise each call makes a new
// placeholder, which replaces the stored image and its handle.
MonoObject* GameCenterUserImage()
{
    GameCenterState& state = State();
    if (state.supported && GetGameKitService().authenticated && state.userImage != nullptr)
        return state.userImage;
    state.userImage = CreateGameCenterPlaceholderImage();
    if (state.userImageHandle != 0)
        mono_gchandle_free(state.userImageHandle);
    state.userImageHandle = state.userImage != nullptr ? mono_gchandle_new(state.userImage, false) : 0;
    return state.userImage;
}

void GameCenterLoadFriends()
{
    // Friends need an authenticated player. Without one the request ends here with a 0, so the
    // waiting script still gets its answer.
    if (!GameCenterAuthenticated())
    {
        ConsolePrintf("Must authenticate first\n");
        // The platform class answers friends requests through the trigger alone.
        InvokeGameCenterNow("TriggerFriendsCallbackWrapper", 0);
        return;
    }
    // The error is not looked at: a failed load shows as a null list, which LoadPlayers answers as
    // a failure.
    GKLoadFriendIDs([](const std::vector<std::string>* ids, const std::optional<GKError>&) { LoadPlayers(ids, 1); });
}

void GameCenterLoadUsers(const std::vector<std::string>& ids) { LoadPlayers(&ids, 0); }

void GameCenterLoadAchievements()
{
    GKLoadAchievements([](const std::vector<GKAchievement>* achievements, const std::optional<GKError>& error) {
        if (error || achievements == nullptr)
            ConsolePrintf("Failed to load achievements %s\n", error ? error->description.c_str() : "");
        else
        {
            ConsolePrintf("Achievements loaded %d\n", int(achievements->size()));
            std::lock_guard<std::mutex> lock(gCacheMutex);
            // Replaces the cache as a whole, so entries missing from the new answer disappear. A
            // failed load leaves the earlier cache as it was.
            gAchievementCache = std::make_unique<std::map<std::string, GKAchievement>>();
            for (size_t i = 0; i < achievements->size(); ++i)
            {
                const GKAchievement& a = (*achievements)[i];
                ConsolePrintf("Nr %d: %s - %d - %d\n", int(i), a.identifier.c_str(), int(a.completed), a.lastReportedDate);
                (*gAchievementCache)[a.identifier] = a;
            }
        }
        // A failure continues with an empty list, so the script's callback still runs and receives
        // an array of length zero.
        const bool loaded = !error && achievements != nullptr;
        const std::vector<GKAchievement> none;
        const std::vector<GKAchievement>& list = loaded ? *achievements : none;
        // The array goes straight to the script's delegate: that call belongs to the main thread.
        HostRunLoop::PerformOnMainThread([list = std::vector<GKAchievement>(list)] {
            MonoManager* manager = GetMonoManagerIfExists();
            MonoClass* klass = manager != nullptr ? manager->FindClassInAssemblies("GcAchievementData", kNamespace) : nullptr;
            if (klass == nullptr)
                return;
            MonoArray* array = mono_array_new(mono_domain_get(), klass, list.size());
            for (size_t i = 0; i < list.size(); ++i)
            {
                GcAchievementData* data = reinterpret_cast<GcAchievementData*>(
                    mono_array_addr_with_size(array, mono_class_array_element_size(klass), i));
                // The element lies in the managed heap, so the string reference needs the write
                // barrier; the numbers after it are stored directly.
                mono_gc_wbarrier_generic_store(&data->identifier,
                                               reinterpret_cast<MonoObject*>(mono_string_new(mono_domain_get(), list[i].identifier.c_str())));
                data->percentCompleted = list[i].percentComplete;
                data->completed = list[i].completed ? 1 : 0;
                data->hidden = list[i].hidden ? 1 : 0;
                data->lastReportedDate = list[i].lastReportedDate;
            }
            void* arguments[] = {array};
            Invoke("AchievementCallbackWrapper", arguments);
        });
    });
}

// The first report loads the achievements to fill the cache and is then compared with them; later
// ones go straight to the cache. The script gets its answer through ProgressCallbackWrapper on
// either way.
void GameCenterReportProgress(const std::string& identifier, double progress)
{
    bool cached;
    {
        // Held just for the check: ReportCachedAchievement locks the same mutex, and a std::mutex
        // must not be locked twice by one thread.
        std::lock_guard<std::mutex> lock(gCacheMutex);
        cached = gAchievementCache != nullptr;
    }
    if (cached)
    {
        ReportCachedAchievement(identifier, progress);
        return;
    }
    GKLoadAchievements([identifier, progress](const std::vector<GKAchievement>* achievements, const std::optional<GKError>& error) {
        if (error || achievements == nullptr)
        {
            ConsolePrintf("Failed to populate achievement cache\n");
            // Scripts waiting for the report hear of its failure.
            QueueGameCenterResult("ProgressCallbackWrapper", 0);
            return;
        }
        {
            // This block ends, and with it the lock, before the report below takes the mutex
            // again.
            std::lock_guard<std::mutex> lock(gCacheMutex);
            gAchievementCache = std::make_unique<std::map<std::string, GKAchievement>>();
            for (const GKAchievement& a : *achievements)
            {
                ConsolePrintf("Adding to cache %s - %f\n", a.identifier.c_str(), a.percentComplete);
                (*gAchievementCache)[a.identifier] = a;
            }
        }
        ReportCachedAchievement(identifier, progress);
    });
}

void GameCenterReportScore(long long score, const std::string& category)
{
    // The result says whether the score was accepted: 0 after an error, 1 without one.
    GKReportScore(category, score, [](const std::optional<GKError>& error) {
        QueueGameCenterResult("ScoreCallbackWrapper", error ? 0 : 1);
    });
}

void GameCenterResetAllAchievements()
{
    GKResetAchievements([](const std::optional<GKError>& error) {
        QueueGameCenterResult("TriggerResetAchievementCallback", error ? 0 : 1);
    });
}

// Read when a progress report creates a new cache entry, so it has to be set before the first
// report of an achievement to count for it.
void GameCenterShowDefaultAchievementBanner(bool show) { gShowCompletionBanner = show; }

void GameCenterLoadAchievementDescriptions()
{
    GKLoadAchievementDescriptions([](const std::vector<GKAchievementDescription>* descriptions, const std::optional<GKError>& error) {
        if (error || descriptions == nullptr)
        {
            ConsolePrintf("Failed to load achievement descriptions %s\n", error ? error->description.c_str() : "");
            // Queued ahead of the trigger, and the queue keeps that order, so scripts see an
            // emptied list by the time their callback runs.
            QueueGameCenterResult("ClearAchievementDescriptions", 0);
            QueueGameCenterResultNoArgument("TriggerAchievementDescriptionCallback");
            return;
        }
        DeliverAchievementDescriptions(*descriptions);
    });
}

void GameCenterLoadScores(const std::string& category)
{
    auto leaderboard = std::make_shared<GKLeaderboard>();
    leaderboard->category = category;
    leaderboard->timeScope = 2;
    leaderboard->rangeLocation = 1;
    leaderboard->rangeLength = 1;
    // The null receiver sends the scores to the platform class through ScoreLoaderCallbackWrapper.
    // The range asks for a single score, starting at 1.
    LoadScores(leaderboard, nullptr);
}

// The caller's hold on one load. Both parts are shared with the running callback, so deleting this
// struct does not pull them from under it.
struct NativeLeaderboard
{
    std::shared_ptr<GKLeaderboard> leaderboard;
    std::shared_ptr<LeaderboardReceiver> receiver;
};

namespace
{
NativeLeaderboard* StartLeaderboard(MonoObject* receiver, std::shared_ptr<GKLeaderboard> leaderboard)
{
    NativeLeaderboard* native = new NativeLeaderboard{std::move(leaderboard), std::make_shared<LeaderboardReceiver>()};
    // Stored before the load starts, because a completion may ask for the target as soon as it
    // runs. A null receiver gives handle 0, for which Target returns null.
    native->receiver->handle = receiver != nullptr ? mono_gchandle_new_weakref(receiver, false) : 0;
    LoadScores(native->leaderboard, native->receiver);
    // The caller owns the result and gives it back through DisposeNativeLeaderboard.
    return native;
}
}

NativeLeaderboard* GameCenterLoadLeaderboardScores(MonoObject* receiver, const std::string& category, int from, int count,
                                                   int playerScope, int timeScope)
{
    auto leaderboard = std::make_shared<GKLeaderboard>();
    leaderboard->category = category;
    leaderboard->timeScope = timeScope;
    leaderboard->playerScope = playerScope;
    leaderboard->rangeLocation = from;
    leaderboard->rangeLength = count;
    return StartLeaderboard(receiver, std::move(leaderboard));
}

NativeLeaderboard* GameCenterLoadLeaderboardScoresWithUsers(MonoObject* receiver, const std::string& category, int timeScope,
                                                            const std::vector<std::string>& playerIDs)
{
    // This board is built from given players, so the range is fixed at ten scores from position 1
    // instead of coming from the caller.
    auto leaderboard = std::make_shared<GKLeaderboard>(playerIDs);
    leaderboard->category = category;
    leaderboard->timeScope = timeScope;
    leaderboard->playerScope = 0;
    leaderboard->rangeLocation = 1;
    leaderboard->rangeLength = 10;
    return StartLeaderboard(receiver, std::move(leaderboard));
}

bool IsNativeLeaderboardLoading(const NativeLeaderboard* leaderboard)
{
    // Null counts as not loading, so the question may be asked without a board.
    return leaderboard != nullptr && leaderboard->leaderboard->loading();
}

void DisposeNativeLeaderboard(NativeLeaderboard* leaderboard)
{
    if (leaderboard == nullptr)
        return;
    {
        // Freed and zeroed under the lock, so a completion that comes later finds 0 and skips the
        // setters instead of using a freed handle.
        std::lock_guard<std::mutex> lock(leaderboard->receiver->mutex);
        if (leaderboard->receiver->handle != 0)
            mono_gchandle_free(leaderboard->receiver->handle);
        leaderboard->receiver->handle = 0;
    }
    // Must come after the block above, because its lock guard still uses the receiver's mutex,
    // which this delete may destroy.
    delete leaderboard;
}

void GameCenterShowAchievementsUI()
{
    (new GameCenterScreenWrapper(new GKGameCenterScreen(GKGameCenterScreen::kAchievements)))->Present();
}

void GameCenterShowLeaderboardUI()
{
    (new GameCenterScreenWrapper(new GKGameCenterScreen(GKGameCenterScreen::kLeaderboard)))->Present();
}

void GameCenterShowSpecificLeaderboardUI(const std::string& category, int timeScope)
{
    // Category and time scope are set before the wrapper presents the screen. The wrapper then
    // owns it and frees both when the user finishes.
    GKGameCenterScreen* screen = new GKGameCenterScreen(GKGameCenterScreen::kLeaderboard);
    screen->category = category;
    screen->timeScope = timeScope;
    (new GameCenterScreenWrapper(screen))->Present();
}
