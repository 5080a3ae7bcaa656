// The whole way between two processes: this program is the server, registered with our master
// server on 127.0.0.1, and a second varav-player on a data folder whose level holds a network view
// and a network-instantiable prefab is the client. The player's scripts print what they received.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Network/MasterServer/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Mono/Network/NetworkPeerFixture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tools/NetworkServices/NetworkServices.h"
#include "Tools/PlayerDataFolder/PlayerDataFolder.h"

extern char** environ;

namespace
{
const char kGameType[] = "varav-network-run";

// A file that cannot be opened gives an empty string, not an error.
std::string FileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of the text that start with the prefix, the prefix taken off.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix)
{
    // rfind with position 0 matches only at the start of a line: with the prefix "peer: ", the
    // line "peer: done" gives "done", while "a peer: done" is left out.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line.substr(prefix.size()));
    return lines;
}

// The second player, its output in files of its own folder.
class PlayerProcess
{
public:
    PlayerProcess(const std::string& dataFolder, const std::vector<std::string>& environment)
    {
        // The variable must be set, because a std::string cannot be built from a null pointer.
        const std::string build = std::getenv("VARAV_BUILD_DIR");
        const std::string player = build + "/varav-player";
        std::vector<std::string> arguments = {player, "-datafolder", dataFolder, "-appdataroot", m_AppData.Path(), "-frames", "3000",
                                              "-nopacing", "-batchmode", "-headless"};
        // The caller's entries go before the inherited ones, so a lookup that scans the block from
        // the front meets them first.
        std::vector<std::string> variables = environment;
        for (char** variable = environ; *variable != nullptr; ++variable)
            variables.push_back(*variable);
        // Both arrays hold raw pointers into the strings above. They are filled only once those
        // vectors are complete, since a growing vector moves its strings and would leave the
        // pointers dangling. Each array ends with the null that posix_spawn needs to find its end.
        std::vector<char*> argv, envp;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        for (std::string& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // Descriptors 1 and 2 are the child's standard output and error. Files, unlike pipes, need
        // no reader while the player runs, so it cannot block on a full pipe while the test is
        // busy pumping frames.
        posix_spawn_file_actions_addopen(&files, 1, (m_Output / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, (m_Output / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // posix_spawn returns its error number and leaves the pid unspecified on failure, so -1 is
        // stored for Started and Running to recognise.
        if (posix_spawn(&m_Pid, player.c_str(), &files, nullptr, argv.data(), envp.data()) != 0)
            m_Pid = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~PlayerProcess()
    {
        // A player still running when a test ends early is killed here. The waitpid after the kill
        // reaps it, so no zombie stays behind, and the two temporary folders, being members, are
        // destroyed only after this body, when the process is gone.
        if (Running())
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
    }

    bool Started() const { return m_Pid > 0; }
    // More than a query: the call that first sees the exit also reaps the child and stores its
    // status. waitpid gives 0 while the child runs and the pid once it has ended. m_Exited then
    // stops further waits, which would fail with -1 and be taken for a running process.
    bool Running()
    {
        if (m_Pid <= 0 || m_Exited)
            return false;
        int status = 0;
        if (waitpid(m_Pid, &status, WNOHANG) != m_Pid)
            return true;
        m_Exited = true;
        // An exit code of 3 is stored as 3; a player ended by a signal has no exit code and gets
        // -1.
        m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }
    // Meaningful only after Running has answered false for a started player; until then it is the
    // initial -1.
    int Status() const { return m_Status; }
    std::string Output() const { return FileText(m_Output / "out"); }
    std::string Errors() const { return FileText(m_Output / "err"); }

private:
    TemporaryFolder m_AppData;
    TemporaryFolder m_Output;
    pid_t m_Pid = -1;
    bool m_Exited = false;
    int m_Status = -1;
};

// The graphics settings too, so that they are written as the player reads them.
void RegisterWritingClasses()
{
    NetworkPeerFixture::RegisterClasses();
    RegisterGraphicsSettingsClass();
}

class NetworkPlayerRunTest : public NetworkPeerFixture
{
protected:
    // The data folder is written once, before any case's engine starts: its writing makes
    // managers of its own.
    static void SetUpTestSuite()
    {
        gData = new TemporaryFolder;
        // The engine is started just for the writing and released again before a case's own
        // m_World is constructed.
        StartTestEngine(&RegisterWritingClasses);
        PlayerDataFolderOptions options;
        options.demoScriptClass = "NetworkPeer";
        options.demoSceneScriptClass.clear();
        options.demoCubeScriptClass.clear();
        options.scriptObjectNetworkView = true;
        options.networkPrefabScriptClass = "NetworkLamp";
        // The result is only kept here; the test asserts it and prints the reason for a failure.
        gWritten = WritePlayerDataFolder(gData->Path(), options);
        CleanupTestEngine();
        ReleaseTestEngine();
        const std::string build = std::getenv("VARAV_BUILD_DIR");
        const std::filesystem::path managed = std::filesystem::path(gData->Path()) / "Managed";
        std::filesystem::create_directories(managed);
        // Without an overwrite option copy_file throws if the target exists, so the written folder
        // must not already hold these two assemblies.
        std::filesystem::copy_file(build + "/Data/Managed/VaravEngine.dll", managed / "VaravEngine.dll");
        std::filesystem::copy_file(std::string(std::getenv("VARAV_NETWORK_PLAYER_MANAGED_DIR")) + "/Scripts.dll", managed / "Scripts.dll");
    }
    static void TearDownTestSuite()
    {
        delete gData;
        gData = nullptr;
    }

    static TemporaryFolder* gData;
    // Static because gtest builds a new fixture object for each case, while the folder and its
    // result belong to the whole suite.
    static bool gWritten;
};
TemporaryFolder* NetworkPlayerRunTest::gData = nullptr;
bool NetworkPlayerRunTest::gWritten = false;

// The exchange runs in a fixed order. The player finds the host through the master server,
// connects and calls the server; the server answers that call with an instantiation; the player
// prints what it saw and quits. Its output is compared only after it has ended.
TEST_F(NetworkPlayerRunTest, ASecondPlayerFindsTheServerCallsItAndReadsItsStateAndItsInstantiation)
{
    ASSERT_TRUE(gWritten) << DataFolderWriteFailure();
    NetworkServices::MasterServer masterServer;
    ASSERT_TRUE(masterServer.Start());

    // Index 0 makes the view observe the RunServer script instead of the transform.
    Peer server = Server({"RunServer"}, 0);
    auto* master = static_cast<MasterServerInterface*>(
        Object::CreateByClassID(MasterServerInterface::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    master->SetAddressText("127.0.0.1");
    // The port is read back from the running master server, and the same number goes to the player
    // through its environment below.
    master->SetPort(masterServer.GetPort());
    // From here on the frames pump both as the player's loop does.
    SetManagerAtIndex(kNetworkManager, server.manager);
    // Both slots stay filled through the loop, which is driven by m_World.Frame. PumpUntil would
    // empty the network slot after each round.
    SetManagerAtIndex(kMasterServerInterface, master);
    master->RegisterHost(kGameType, "Network run", "");

    // The prefab the player's level lists under the same asset, made outside the manager's lists.
    SetManagerAtIndex(kNetworkManager, nullptr);
    Varav::GameObject& prefab = NewGameObjectWithTransform("Networked");
    auto* prefabView = static_cast<NetworkView*>(Object::CreateByClassID(NetworkView::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    prefabView->ResetToDefaults();
    prefab.AddComponentAndAwake(prefabView);
    prefabView->SetStateSynchronization(NetworkView::kSyncOff);
    prefab.Activate();
    NetworkAssetGUID asset;
    std::copy(std::begin(kNetworkPrefabAsset), std::end(kNetworkPrefabAsset), asset.data);
    // NetworkInstantiate is handed the prefab object and no asset id, so this pairing has to be in
    // place before the loop makes that call.
    server.manager->GetAssetToPrefab()[asset] = PPtr<Varav::GameObject>(&prefab);
    server.manager->AwakeAfterLoad(0);
    SetManagerAtIndex(kNetworkManager, server.manager);

    // Declared after the server's objects, so on an early return from a failed assertion it is
    // destroyed, and the process killed, before the fixture takes the managers down.
    PlayerProcess player(gData->Path(), {"VARAV_NETWORK_MASTER_PORT=" + std::to_string(masterServer.GetPort())});
    ASSERT_TRUE(player.Started());
    std::string greeting;
    std::string instantiatedID;
    const auto started = std::chrono::steady_clock::now();
    // Ends when the player quits or after 90 seconds; the check of Running below tells the two
    // apart.
    while (player.Running() && std::chrono::steady_clock::now() - started < std::chrono::seconds(90))
    {
        m_World.Frame(0.02);
        // The greeting stays empty until the first trace arrives. Once it is set, the first half
        // of the condition is false, so no further trace is taken and the prefab is instantiated
        // only once.
        if (greeting.empty() && !(greeting = m_World.TakeTrace()).empty())
        {
            // The player's call came: the server makes the prefab on every peer.
            Object* made = server.manager->NetworkInstantiate(prefab, Vector3f(0.0f, 1.0f, 0.0f), Quaternionf(), 0);
            ASSERT_NE(made, nullptr);
            auto* view = static_cast<NetworkView*>(static_cast<Varav::GameObject*>(made)->FindComponentExact(NetworkView::kClassID));
            ASSERT_NE(view, nullptr);
            // The id is known only at run time, so its text is kept for the line the player is
            // expected to print.
            instantiatedID = view->GetViewID().ToString();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string output = player.Output();
    ASSERT_FALSE(player.Running()) << "the player never quit\n" << output << player.Errors();
    // Emptied before the master object is deleted at the end of the test.
    SetManagerAtIndex(kMasterServerInterface, nullptr);

    EXPECT_EQ(greeting, "server greeting hello from the player 1.5/2.5/3.5 from 1");
    // The copy must have an allocated id, not a scene id such as the level's own view has.
    EXPECT_EQ(instantiatedID.rfind("AllocatedID: ", 0), 0u) << instantiatedID;
    // The whole list is compared in order, so a missing, additional or swapped line fails the
    // test. The port and the view id are filled in from this process, which proves that both sides
    // speak of the same server and the same object.
    const std::vector<std::string> expected = {
        "view SceneID: 1 Level Prefix: 0 observes True",
        "found Network run at port " + std::to_string(server.manager->GetLocalPort()) + " nat False",
        "connect NoError",
        "connected as 1",
        "state True 42 2.5 1/2/3 lamp 0 from 0",
        "instantiated Networked(Clone) view " + instantiatedID + " mine False from 0",
        "done",
    };
    EXPECT_EQ(LinesStartingWith(output, "peer: "), expected) << output << player.Errors();
    // A crash shows here as -1, even if all the expected lines were printed before it.
    EXPECT_EQ(player.Status(), 0) << player.Errors();
    // Every stored object of the level read as written.
    EXPECT_EQ((output + player.Errors()).find("is corrupted"), std::string::npos) << output << player.Errors();
    DeleteObject(master);
}
} // namespace
