// The home component and the bootstrap of the first scene: the login panel over the stored
// profiles, the database following the panel, the connection attempts, the floor plan opened,
// replaced and closed through the driver's and the plan's events, and the start-up of the whole
// client from an empty persistent folder, again over what the first start stored, and over a
// folder where no database can be made.
#include "Tests/Runtime/Mono/Home/HomeWorld.h"

#include "Tools/HomeServer/DemoInstallation.h"

namespace home_tests
{
namespace
{
class Home : public HomeWorld
{
protected:
    void TearDown() override
    {
        Call("HomeCases", "Disconnect");
        Call("HomeCases", "EndBoot");
        Frames(2);
        // The panel's values include the password: whatever the home logged must not show it.
        const std::string logs = Call("HomeRig", "TakeLogs");
        EXPECT_EQ(std::string::npos, logs.find("s3cret")) << logs;
        HomeWorld::TearDown();
    }
    std::string Profiles() { return Call("HomeCases", "Profiles"); }
    std::string DatabaseFile() { return (dataFolder / "varav-local.db").string(); }
    // The rig's GUI root goes, so that the bootstrap builds the only one.
    void Unbuild()
    {
        Call("HomeCases", "Unbuild");
        Frames(1);
        Call("HomeCases", "ResetFactory");
    }
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The demo's configuration with its plan named after the user, in the folder: a plan that builds.
std::string Configuration(const std::filesystem::path& folder, const std::string& user)
{
    const std::string path = (folder / (user + ".config.db")).string();
    std::string error;
    EXPECT_TRUE(varav::homeserver::WriteConfigurationDatabase(path, varav::homeserver::DemoPlanJson(1, user),
                                                              varav::homeserver::DemoImages(), &error))
        << error;
    return path;
}

// Without a stored profile there is no address to connect to: the start makes no attempt and says
// nothing, and the panel waits for the resident's profile.
TEST_F(Home, WithoutStoredProfilesThePanelIsEmptyAndTheStartWaitsForOne)
{
    EXPECT_EQ("0 | ,,,", Call("HomeCases", "Create"));
    EXPECT_EQ("LoginPanel True Session True", Call("HomeCases", "Children"));
    EXPECT_EQ("", Call("HomeRig", "TakeLogs"));
    Frames(3);
    EXPECT_EQ("", Call("HomeCases", "Attempts")) << "no connection attempt";
    EXPECT_EQ("", Call("HomeRig", "TakeLogs"));
    EXPECT_EQ("", Profiles());
}

TEST_F(Home, TheDatabaseFollowsThePanelAndAConnectRequestSavesTheValuesFirst)
{
    Call("HomeCases", "Store", "home,127.0.0.1:1,anna,s3cret");
    // The first stored profile is shown, and the start connects with it, once.
    EXPECT_EQ("0 | home,127.0.0.1:1,anna,s3cret", Call("HomeCases", "Create"));
    Frames(1);
    EXPECT_EQ("127.0.0.1 1 anna | 1", Call("HomeCases", "Attempt"));
    Frames(3);
    EXPECT_EQ("127.0.0.1 1 anna | 1", Call("HomeCases", "Attempt")) << "connected more than once";
    // An older row of the same server and user, behind the panel's back. A connect request saves
    // the panel's values in place of both before it connects: one row when the attempt begins.
    Call("HomeCases", "Store", "old,127.0.0.1:1,anna,stale");
    Call("HomeCases", "Raise", "connect");
    EXPECT_EQ("127.0.0.1 1 anna | 1 1", Call("HomeCases", "Attempt"));
    EXPECT_EQ("home,127.0.0.1:1,anna,s3cret,1", Profiles());

    struct Case
    {
        const char* event;
        const char* stored;
    };
    const Case cases[] = {
        // A change deletes every profile of the old name first, so a rename leaves one.
        {"changed home,house,127.0.0.2,bert,s3cret2", "house,127.0.0.2,bert,s3cret2,1"},
        {"removed nothere", "house,127.0.0.2,bert,s3cret2,1"},
        // The profile saved last is the selected one and loads first.
        {"added flat,127.0.0.3,cleo,s3cret3", "flat,127.0.0.3,cleo,s3cret3,1;house,127.0.0.2,bert,s3cret2,0"},
        {"changed house,house,127.0.0.4,bert,s3cret4", "house,127.0.0.4,bert,s3cret4,1;flat,127.0.0.3,cleo,s3cret3,0"},
        {"removed flat", "house,127.0.0.4,bert,s3cret4,1"},
    };
    for (const Case& c : cases)
    {
        Call("HomeCases", "Raise", c.event);
        EXPECT_EQ(c.stored, Profiles()) << c.event;
    }
    const std::string logs = Call("HomeRig", "TakeLogs");
    // An address whose port no connection can use is not saved, and said in the resident's words;
    // the ports at the ends of the range are saved. An address the session would misread (a
    // second colon, an IPv6 literal: the session connects over IPv4) is refused before it is saved.
    // The form says why under its fields until the address is edited; a session's status meanwhile
    // leaves it there.
    constexpr const char* kPort = "the port is a number from 1 to 65535";
    constexpr const char* kShape = "write a server name or an IPv4 address, then one \":\" and its port";
    struct AddressCase
    {
        const char* address;
        const char* refusal; // none: saved
    };
    const AddressCase addresses[] = {{"127.0.0.1:0", kPort},         {"127.0.0.1:99999", kPort}, {"127.0.0.1:65536", kPort},
                                     {"127.0.0.1:port", kPort},      {"127.0.0.1:-1", kPort},    {"127.0.0.1:", kPort},
                                     {"127.0.0.1:18000:1", kShape},  {"::1", kShape},            {"[::1]:18000", kShape},
                                     {"fe80::1", kShape},            {"127.0.0.1:1", nullptr},   {"127.0.0.1:65535", nullptr},
                                     {"home.example", nullptr}};
    const std::string userRow = Call("HomeCases", "UserTop");
    for (const AddressCase& a : addresses)
    {
        const std::string before = Profiles();
        Call("HomeCases", "Raise", std::string("changed house,house,") + a.address + ",bert,s3cret4");
        const std::string said = Call("HomeRig", "TakeLogs");
        if (a.refusal == nullptr)
        {
            EXPECT_EQ(std::string("house,") + a.address + ",bert,s3cret4,1", Profiles()) << a.address;
            EXPECT_FALSE(Has(said, kPort)) << a.address << ": " << said;
            EXPECT_FALSE(Has(said, kShape)) << a.address << ": " << said;
            continue;
        }
        EXPECT_EQ(before, Profiles()) << a.address;
        EXPECT_TRUE(Has(said, a.refusal)) << a.address << ": " << said;
        EXPECT_EQ(a.refusal, Call("HomeCases", "Refusal")) << a.address;
        Call("HomeCases", "Raise", "frame");
        Frames(2);
        // Right under the address field, the rows below moved down to make room, the actions below them.
        EXPECT_EQ("True | True | True", Call("HomeCases", "RefusalPlace")) << a.address;
        EXPECT_NE(userRow, Call("HomeCases", "UserTop")) << a.address;
        EXPECT_EQ(a.refusal, Call("HomeCases", "Refusal")) << a.address << ": a session's status took the form's refusal away";
        Call("HomeCases", "TypeAddress", "127.0.0.1:1");
        EXPECT_EQ("", Call("HomeCases", "Refusal")) << a.address << ": edited, the address is said no more";
        EXPECT_EQ(userRow, Call("HomeCases", "UserTop")) << a.address << ": the rows went back";
        // A refusal stays while another field is typed into.
        Call("HomeCases", "Raise", std::string("changed house,house,") + a.address + ",bert,s3cret4");
        Call("HomeRig", "TakeLogs");
        Call("HomeCases", "TypeUser", "cleo");
        EXPECT_EQ(a.refusal, Call("HomeCases", "Refusal")) << a.address << ": the user field is not the address";
        Call("HomeCases", "TypeAddress", "127.0.0.1:1");
    }
    Call("HomeRig", "TakeLogs");
    EXPECT_TRUE(Has(logs, "Home: connecting")) << logs;
    EXPECT_FALSE(Has(logs, "s3cret")) << logs;
}

TEST_F(Home, AConfigurationOpensThePlanNamedAfterTheUserAndTheNextOneReplacesIt)
{
    Call("HomeCases", "Create");
    // Before any plan a frame and a confirmation go nowhere.
    Call("HomeCases", "Raise", "frame");
    Call("HomeCases", "Raise", "ready");
    EXPECT_EQ(" | none", Call("HomeCases", "Plans"));
    Call("HomeRig", "TakeLogs");

    Call("HomeCases", "Raise", "available anna," + Configuration(dataFolder, "anna"));
    EXPECT_EQ("FloorPlan anna | FloorPlan anna", Call("HomeCases", "Plans"));
    // The old plan is destroyed before the new one is made: it is gone with the frame's end.
    Call("HomeCases", "Raise", "available bert," + Configuration(dataFolder, "bert"));
    EXPECT_EQ("FloorPlan bert", Call("HomeCases", "Plans").substr(Call("HomeCases", "Plans").find(" | ") + 3));
    Frames(1);
    EXPECT_EQ("FloorPlan bert | FloorPlan bert", Call("HomeCases", "Plans"));

    // The panel goes when the plan is ready and comes back with the shade on the plan's button; a
    // tap on the shade takes both away again. Until then the plan builds under its cover, the shade.
    EXPECT_EQ("True True", Call("HomeCases", "Shown"));
    Call("HomeCases", "Raise", "planready");
    EXPECT_EQ("False False", Call("HomeCases", "Shown"));
    Call("HomeCases", "Raise", "planbutton");
    EXPECT_EQ("True True", Call("HomeCases", "Shown"));
    Call("HomeCases", "Raise", "shadetap");
    EXPECT_EQ("False False", Call("HomeCases", "Shown"));

    // A disconnect request closes the plan.
    Call("HomeCases", "Raise", "disconnect");
    Frames(1);
    EXPECT_EQ(" | none", Call("HomeCases", "Plans"));
    Call("HomeCases", "Raise", "frame");
}

// A plan whose build fails (here its configuration is gone) is closed, nothing of it left; with no
// plan kept to show instead, the connection panel stays and the label says no plan could be shown.
TEST_F(Home, APlanWhoseBuildFailsIsClosedAndTheLabelSaysNoPlanCouldBeShown)
{
    Call("HomeCases", "Create");
    Call("HomeRig", "TakeLogs");
    Call("HomeCases", "Raise", "available anna");
    // The kept plan is looked for beside the frames: the label comes once that check ends.
    const std::string label = "Home: status label: The home's plan could not be shown";
    std::string logs;
    for (int frame = 0; frame < 300 && !Has(logs, label); ++frame)
    {
        Frames(1);
        logs += Call("HomeRig", "TakeLogs");
    }
    EXPECT_EQ(" | none", Call("HomeCases", "Plans"));
    EXPECT_EQ("True False", Call("HomeCases", "Shown"));
    EXPECT_TRUE(Has(logs, "floor plan: loading ends: ")) << logs;
    EXPECT_TRUE(Has(logs, label)) << logs;
}

TEST_F(Home, TheBootstrapMakesTheDatabaseInThePersistentFolderAndASecondStartFindsTheProfiles)
{
    Unbuild();
    Call("HomeCases", "Boot");
    Frames(1);
    EXPECT_EQ(DatabaseFile() + " | True | 1 | True True", Call("HomeCases", "Booted"));
    EXPECT_EQ("True", Call("HomeCases", "Exists", DatabaseFile()));
    EXPECT_EQ("0 | ,,,", Call("HomeCases", "PanelText"));
    Call("HomeCases", "Store", "home,127.0.0.1:1,anna,s3cret");
    Call("HomeCases", "EndBoot");
    Frames(2);

    Unbuild();
    Call("HomeCases", "Boot");
    Frames(2);
    EXPECT_EQ(DatabaseFile() + " | True | 1 | True True", Call("HomeCases", "Booted"));
    EXPECT_EQ("home,127.0.0.1:1,anna,s3cret,1", Profiles());
    EXPECT_EQ("0 | home,127.0.0.1:1,anna,s3cret", Call("HomeCases", "PanelText"));
    // The home's start connected with that profile.
    EXPECT_EQ("127.0.0.1 1 anna | ", Call("HomeCases", "Attempt"));
}

// A store that cannot be made costs the saving only: the GUI and the home are built (the stored
// plan, where there is one, still opens), and the status label says why nothing is saved.
TEST_F(Home, ADatabaseThatCannotBeMadeStillBuildsTheGuiAndTheHomeAndSaysWhy)
{
    Unbuild();
    const std::string missing = (dataFolder / "missing" / "deeper").string();
    Call("HomeCases", "DataFolder", missing);
    Call("HomeRig", "TakeLogs");
    Call("HomeCases", "Boot");
    Frames(2);
    EXPECT_EQ(missing + "/varav-local.db | True | 1 | True True", Call("HomeCases", "Booted"));
    const std::string why = "settings cannot be saved: " + missing + " is not there";
    const std::string logs = Call("HomeRig", "TakeLogs");
    EXPECT_NE(logs.find("saved connections: " + why), std::string::npos) << logs;
    EXPECT_NE(logs.find("Home: status label: Changes can't be saved: the settings folder is read-only"), std::string::npos) << logs;
    EXPECT_FALSE(std::filesystem::exists(missing)) << "nothing made";
}
} // namespace
} // namespace home_tests
