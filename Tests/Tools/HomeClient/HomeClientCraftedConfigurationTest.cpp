// The whole home client against a configuration file crafted to run a query of its own when read, a
// plan view over an endless recursive query: installed under the digest its record names, which is
// the one the server announces, and served again by the server. The player must go on drawing
// every frame of its run, set the installed file aside, refuse the served one and say why.

#include "HomeClientPlanFiles.h"
#include "HomeClientRun.h"

namespace home_client_crafted
{
using namespace homeclient;
using home_client_plan_files::Digest;

constexpr int kFrames = 420;
constexpr unsigned kFileRequestId = 1010006;
// Only a "never hangs" bound, several times a sound run under the sanitizers on a loaded machine;
// a player stuck in a query is killed at it.
constexpr int kPlayerSeconds = 450;

const std::string kPlan = std::string(link::ConfigurationPlanTable);
const std::string kJson = std::string(link::ConfigurationPlanColumn);
const std::string kEndlessView = "CREATE VIEW " + kPlan + " (" + kJson +
                                 ") AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT '{}' FROM c";

// A database file of these statements alone, in place of whatever was at the path.
bool Craft(const std::string& path, const std::string& statements)
{
    std::error_code error;
    fs::remove(path, error);
    return RunSql(path, statements);
}


size_t Requests(const RunResults& run, unsigned id)
{
    size_t count = 0;
    for (const Recorded& r : run.record)
        count += r.incoming && r.id == id ? 1 : 0;
    return count;
}

class HomeClientCraftedConfigurationRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/varav-crafted-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd >= 0)
            close(fd);
        served = pattern;
        if (!Craft(served, kEndlessView))
            return;
        RunOptions options;
        options.input = Ticks(kFrames);
        options.frames = kFrames;
        options.playerSeconds = kPlayerSeconds;
        options.everyLine = true;
        options.simulatorArguments = {"--config-file", served};
        options.prepare = [](const std::string& root) {
            std::error_code error;
            if (!InstallEarlier(root, false) || !fs::copy_file(served, Installed(root), fs::copy_options::overwrite_existing, error))
                return;
            // Its record names the crafted file's digest, as the server does: only what the file holds can tell.
            installed = Digest(Installed(root));
            if (!RunSql(Documents(root) + "/varav-local.db", "UPDATE stored_file SET digest = '" + installed + "' WHERE name = 'demo'"))
                installed.clear();
        };
        run = RunHomeClient(options);
    }
    static void TearDownTestSuite()
    {
        RemoveRun(run);
        std::error_code error;
        fs::remove(served, error);
    }
    static RunResults* run;
    static std::string served, installed;
};
RunResults* HomeClientCraftedConfigurationRun::run = nullptr;
std::string HomeClientCraftedConfigurationRun::served;
std::string HomeClientCraftedConfigurationRun::installed;

TEST_F(HomeClientCraftedConfigurationRun, EveryFrameIsDrawnTheInstalledFileIsSetAsideAndTheServedOneRefused)
{
    ASSERT_FALSE(installed.empty());
    EXPECT_EQ(0, run->playerStatus) << "the player ran all its frames (killed at " << kPlayerSeconds << " s otherwise):\n"
                                    << run->playerOutput;
    ASSERT_TRUE(run->pictureRead) << "the last frame was drawn";

    const std::vector<std::string> aside = FilesStartingWith(run->Documents(), "demo.config.db.broken-");
    ASSERT_EQ(1u, aside.size()) << run->playerOutput;
    EXPECT_EQ(installed, Digest(aside[0])) << "kept as it was";
    EXPECT_NE(std::string::npos, run->playerOutput.find("the stored plan was refused (holds a view: " + kPlan +
                                                        ") and is set aside as demo.config.db.broken-"))
        << run->playerOutput;

    EXPECT_GE(Requests(*run, kFileRequestId), 1u) << "downloaded again";
    EXPECT_NE(std::string::npos, run->playerOutput.find("configuration refused: holds a view: " + kPlan));
    EXPECT_FALSE(fs::exists(Installed(run->root))) << "nothing refused is installed";
    // The refused download's file is deleted. A refusal is tried again later, so on a slow machine
    // the run may end while that retry is still receiving: its file is then the one left.
    EXPECT_TRUE(FilesStartingWith(run->Documents(), "demo.download").empty() || Requests(*run, kFileRequestId) >= 2)
        << "a temporary file is left and no second download was asked for";

    EXPECT_EQ("configuration refused: holds a view: " + kPlan, LastStatusLabel(*run)) << run->playerOutput;
    // The label is on the last frame, over the white of the connection panel.
    const std::array<int, 3> label = run->picture.At(run->picture.width - 4, run->picture.height - 4);
    EXPECT_LT(label[0] + label[1] + label[2], 3 * 250) << label[0] << " " << label[1] << " " << label[2];
}

} // namespace home_client_crafted
