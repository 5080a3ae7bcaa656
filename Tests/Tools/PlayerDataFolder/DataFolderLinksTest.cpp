// The data folder stands on its own: a plain `cp -r` of the build's folder holds no link out of it
// and the player starts on the copy; the data-folder tool replaces a link it finds in its folder
// rather than writing through it into whatever the link points at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
std::string BuildFolderForLinks()
{
    // An unset variable becomes an empty string, which SetUp rejects before any command is built
    // from it.
    const char* build = std::getenv("VARAV_BUILD_DIR");
    return build != nullptr ? std::string(build) : std::string();
}

std::string TextOf(const fs::path& path)
{
    // A file that cannot be opened reads as empty text, so this can be used in failure messages
    // without a check first.
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

int StatusOf(const std::string& command)
{
    // std::system returns a wait status, not an exit code: exit code 3 comes back here as 3, while
    // a shell that did not exit normally gives -1 and so never passes for 0.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives each test its own new folder under /tmp, so the links and files it makes there cannot
// clash with another run's.
class DataFolderLinks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(BuildFolderForLinks().empty());
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char folderTemplate[] = "/tmp/varav-data-links-XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        work = folderTemplate;
    }
    void TearDown() override
    {
        // The error_code overload reports failure without throwing, and remove_all deletes links
        // themselves, not their targets.
        std::error_code error;
        fs::remove_all(work, error);
    }

    fs::path work;
};

TEST_F(DataFolderLinks, ACopyOfTheBuildsFolderHoldsNoLinkAndThePlayerRunsIt)
{
    const fs::path copy = work / "x";
    // The target must not exist yet: cp would otherwise put the folder at x/Data.
    ASSERT_EQ(StatusOf("cp -r '" + BuildFolderForLinks() + "/Data' '" + copy.string() + "'"), 0);
    int fonts = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(copy))
    {
        // The iterator does not descend into linked folders by default, so such a link shows up
        // here as an entry of its own.
        EXPECT_FALSE(entry.is_symlink()) << entry.path();
        if (entry.path().parent_path().filename() == "Fonts" && entry.is_regular_file())
            ++fonts;
    }
    EXPECT_GT(fonts, 0) << "the fonts are in the folder itself";

    const fs::path out = work / "player.out", err = work / "player.err";
    // timeout ends a hung player with status 124, which fails the check for 0.
    const std::string command = "cd '" + work.string() + "' && timeout 120 '" + BuildFolderForLinks() + "/varav-player' -datafolder '" +
                                copy.string() + "' -appdataroot '" + (work / "root").string() +
                                "' -frames 5 -nopacing -headless >'" + out.string() + "' 2>'" + err.string() + "'";
    EXPECT_EQ(StatusOf(command), 0) << TextOf(err);
    EXPECT_NE(TextOf(out).find("Ran 5 frames"), std::string::npos) << TextOf(out) << TextOf(err);
}

TEST_F(DataFolderLinks, TheToolReplacesLinksInItsFolderAndLeavesWhatTheyPointAtAlone)
{
    const fs::path data = work / "Data", outsideFonts = work / "outside-fonts", outsideMain = work / "outside-mainData";
    fs::create_directories(data);
    fs::create_directories(outsideFonts);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // tool runs.
    std::ofstream(outsideMain, std::ios::binary) << "not the tool's";
    fs::create_directory_symlink(outsideFonts, data / "Fonts");
    fs::create_symlink(outsideMain, data / "mainData");

    ASSERT_EQ(StatusOf("'" + BuildFolderForLinks() + "/Tools/PlayerDataFolder/varav-make-player-data' '" + data.string() + "' >/dev/null"), 0);

    // Fonts written through the link would have landed here.
    EXPECT_TRUE(fs::is_empty(outsideFonts));
    EXPECT_EQ(TextOf(outsideMain), "not the tool's");
    EXPECT_FALSE(fs::is_symlink(data / "Fonts"));
    EXPECT_TRUE(fs::is_directory(data / "Fonts"));
    EXPECT_FALSE(fs::is_symlink(data / "mainData"));
    EXPECT_TRUE(fs::is_regular_file(data / "mainData"));
    // The planted text is 14 bytes long, so a size above 100 means the tool wrote its own content.
    EXPECT_GT(fs::file_size(data / "mainData"), 100u);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data))
        EXPECT_FALSE(entry.is_symlink()) << entry.path();

    // Written again over its own files: the fonts are fresh copies, not links left behind.
    const fs::path font = data / "Fonts" / "Arial.ttf";
    if (fs::exists(font))
    {
        // create_symlink fails on an existing path, so the font has to go first.
        fs::remove(font);
        fs::create_symlink(outsideMain, font);
        ASSERT_EQ(StatusOf("'" + BuildFolderForLinks() + "/Tools/PlayerDataFolder/varav-make-player-data' '" + data.string() + "' >/dev/null"), 0);
        EXPECT_FALSE(fs::is_symlink(font));
        EXPECT_EQ(TextOf(outsideMain), "not the tool's");
    }
}
} // namespace
