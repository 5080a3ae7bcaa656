#include "Platform/GameKit/GameKit.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "Runtime/Core/Threads/KeptStackThread.h"

const char* const kGKErrorDomain = "GKErrorDomain";

namespace
{
// Completions run on a few workers that take them in the order they were made. The workers attach
// to the scripting runtime, so they are started once and never end (KeptStackThread.h): however
// many requests a game makes, no thread that attached ends while the runtime lives.
constexpr int kCompletionWorkers = 2;

struct Completions
{
    std::mutex lock;
    std::condition_variable queued;
    std::condition_variable settled;
    std::deque<std::function<void()>> waiting;
    int running = 0;
    std::vector<KeptStackThread> workers;
};
// Never destroyed: its workers never end.
Completions& GetCompletions()
{
    static Completions* completions = new Completions;
    return *completions;
}

void RunCompletionWorker(Completions& completions)
{
    std::unique_lock<std::mutex> lock(completions.lock);
    for (;;)
    {
        completions.queued.wait(lock, [&] { return !completions.waiting.empty(); });
        std::function<void()> work = std::move(completions.waiting.front());
        completions.waiting.pop_front();
        ++completions.running;
        lock.unlock();
        work();
        work = nullptr;
        lock.lock();
        if (--completions.running == 0 && completions.waiting.empty())
            completions.settled.notify_all();
    }
}

std::mutex gServiceMutex;

void OnCompletionThread(std::function<void()> work)
{
    std::function<void()> hold = GetGameKitService().beforeCompletion;
    std::function<void()> job = [hold = std::move(hold), work = std::move(work)] {
        if (hold)
            hold();
        work();
    };
    Completions& completions = GetCompletions();
    {
        std::lock_guard<std::mutex> lock(completions.lock);
        // A worker that could not start (which is logged) is tried again with the next request.
        while (completions.workers.size() < size_t(kCompletionWorkers))
        {
            KeptStackThread worker([&completions] { RunCompletionWorker(completions); });
            if (!worker.joinable())
                break;
            completions.workers.push_back(std::move(worker));
        }
        if (!completions.workers.empty())
        {
            completions.waiting.push_back(std::move(job));
            job = nullptr;
        }
    }
    if (job == nullptr)
    {
        completions.queued.notify_one();
        return;
    }
    // With no worker at all the completion runs here rather than never.
    job();
}
}

GameKitService& GetGameKitService()
{
    static GameKitService service;
    return service;
}

GKGameCenterScreen* gPresentedScreen = nullptr;
const void* gScreenPresenter = nullptr;

void ResetGameKitService()
{
    WaitForGameKitCompletions();
    GetGameKitService() = GameKitService();
    gPresentedScreen = nullptr;
    gScreenPresenter = nullptr;
}

bool IsGKLocalPlayerClassPresent() { return GetGameKitService().present; }

void WaitForGameKitCompletions()
{
    Completions& completions = GetCompletions();
    std::unique_lock<std::mutex> lock(completions.lock);
    completions.settled.wait(lock, [&] { return completions.waiting.empty() && completions.running == 0; });
}

void GKAuthenticateLocalPlayer(std::function<void(const std::optional<GKError>&)> completion)
{
    OnCompletionThread([completion] {
        GameKitService& service = GetGameKitService();
        std::optional<GKError> error;
        {
            std::lock_guard<std::mutex> lock(gServiceMutex);
            if (service.authenticationSucceeds)
                service.authenticated = true;
            else
                error = GKError{kGKErrorDomain, 2, "The requested operation has been cancelled."};
        }
        completion(error);
    });
}

void GKLoadFriendIDs(std::function<void(const std::vector<std::string>*, const std::optional<GKError>&)> completion)
{
    OnCompletionThread([completion] {
        const auto& ids = GetGameKitService().friendIDs;
        completion(ids ? &*ids : nullptr, std::nullopt);
    });
}

void GKLoadPlayers(const std::vector<std::string>& ids,
                   std::function<void(const std::vector<GKPlayer>*, const std::optional<GKError>&)> completion)
{
    OnCompletionThread([ids, completion] {
        const GameKitService& service = GetGameKitService();
        if (service.playersError)
        {
            completion(nullptr, service.playersError);
            return;
        }
        std::vector<GKPlayer> found;
        for (const std::string& id : ids)
            for (const GKPlayer& player : service.players)
                if (player.playerID == id)
                    found.push_back(player);
        completion(&found, std::nullopt);
    });
}

void GKLoadPhoto(const GKPlayer& player,
                 std::function<void(const std::vector<unsigned char>*, const std::optional<GKError>&)> completion)
{
    OnCompletionThread([player, completion] {
        completion(player.photoPNG.empty() ? nullptr : &player.photoPNG, player.photoError);
    });
}

void GKLoadAchievements(std::function<void(const std::vector<GKAchievement>*, const std::optional<GKError>&)> completion)
{
    OnCompletionThread([completion] {
        GameKitService& service = GetGameKitService();
        std::vector<GKAchievement> achievements;
        {
            std::lock_guard<std::mutex> lock(gServiceMutex);
            ++service.achievementLoads;
            achievements = service.achievements;
        }
        if (service.achievementsError)
            completion(nullptr, service.achievementsError);
        else
            completion(&achievements, std::nullopt);
    });
}

void GKReportAchievement(const GKAchievement& achievement, std::function<void(const std::optional<GKError>&)> completion)
{
    OnCompletionThread([achievement, completion] {
        GameKitService& service = GetGameKitService();
        {
            std::lock_guard<std::mutex> lock(gServiceMutex);
            service.reportedAchievements.push_back(achievement);
        }
        completion(service.reportError);
    });
}

void GKReportScore(const std::string& category, long long value, std::function<void(const std::optional<GKError>&)> completion)
{
    OnCompletionThread([category, value, completion] {
        GameKitService& service = GetGameKitService();
        {
            std::lock_guard<std::mutex> lock(gServiceMutex);
            service.reportedScores.emplace_back(category, value);
        }
        completion(service.scoreError);
    });
}

void GKResetAchievements(std::function<void(const std::optional<GKError>&)> completion)
{
    OnCompletionThread([completion] {
        GameKitService& service = GetGameKitService();
        {
            std::lock_guard<std::mutex> lock(gServiceMutex);
            ++service.achievementResets;
        }
        completion(service.resetError);
    });
}

void GKLoadAchievementDescriptions(
    std::function<void(const std::vector<GKAchievementDescription>*, const std::optional<GKError>&)> completion)
{
    OnCompletionThread([completion] {
        const GameKitService& service = GetGameKitService();
        if (service.achievementDescriptionsError)
        {
            completion(nullptr, service.achievementDescriptionsError);
            return;
        }
        const std::vector<GKAchievementDescription> descriptions = service.achievementDescriptions;
        completion(&descriptions, std::nullopt);
    });
}

void GKLoadAchievementImage(const GKAchievementDescription& description,
                            std::function<void(const std::vector<unsigned char>*, const std::optional<GKError>&)> completion)
{
    OnCompletionThread([description, completion] {
        completion(description.imagePNG.empty() ? nullptr : &description.imagePNG, description.imageError);
    });
}

void GKLeaderboard::loadScores(std::function<void(const std::vector<GKScore>*, const std::optional<GKError>&)> completion)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Loading = true;
    }
    std::shared_ptr<GKLeaderboard> self = shared_from_this();
    OnCompletionThread([this, self, completion] {
        const GameKitService& service = GetGameKitService();
        std::optional<GKError> error = service.leaderboardError;
        std::vector<GKScore> found;
        if (!error)
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            for (const auto& entry : service.leaderboards)
            {
                if (entry.first != category)
                    continue;
                const GKLeaderboardData& data = entry.second;
                for (const GKScore& score : data.scores)
                {
                    if (hasPlayerIDs)
                    {
                        for (const std::string& id : playerIDs)
                            if (id == score.playerID)
                                found.push_back(score);
                    }
                    else if (score.rank >= rangeLocation && score.rank < rangeLocation + rangeLength)
                        found.push_back(score);
                }
                m_LocalPlayerScore = data.localPlayerScore;
                m_Title = data.title;
                m_MaxRange = data.maxRange;
            }
        }
        completion(error ? nullptr : &found, error);
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Loading = false;
    });
}

bool GKLeaderboard::loading() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Loading;
}

std::optional<GKScore> GKLeaderboard::localPlayerScore() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LocalPlayerScore;
}

std::string GKLeaderboard::title() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Title;
}

unsigned GKLeaderboard::maxRange() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_MaxRange;
}

void PresentGameKitScreen(const void* presenter, GKGameCenterScreen* screen, bool)
{
    gScreenPresenter = presenter;
    gPresentedScreen = screen;
}

void DismissGameKitScreen(const void* presenter, bool)
{
    if (gPresentedScreen == nullptr || presenter != gScreenPresenter)
        return;
    gPresentedScreen = nullptr;
    gScreenPresenter = nullptr;
}

GKGameCenterScreen* GetPresentedGameKitScreen() { return gPresentedScreen; }
const void* GetGameKitScreenPresenter() { return gScreenPresenter; }

void FinishPresentedGameKitScreen()
{
    if (gPresentedScreen != nullptr && gPresentedScreen->delegate != nullptr)
        gPresentedScreen->delegate->screenDidFinish(*gPresentedScreen);
}
