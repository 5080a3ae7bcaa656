#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>

#include "Tools/LayerCheck/LayerCheck.h"

namespace {

namespace fs = std::filesystem;
using layercheck::FindingKind;

fs::path LayerCheckFixtureRoot()
{
    const char* source = std::getenv("VARAV_SOURCE_DIR");
    return fs::path(source ? source : ".") / "Tests" / "Tools" / "LayerCheck" / "Fixture";
}

using LayerFindingKey = std::tuple<std::string, int, FindingKind>;

std::string DescribeLayerFindings(const std::set<LayerFindingKey>& keys)
{
    std::ostringstream out;
    for (const auto& [file, line, kind] : keys)
        out << "  " << file << ":" << line << " " << layercheck::FindingKindName(kind) << "\n";
    return out.str();
}

// The fixture tree holds one file per situation; the check must report exactly these findings,
// and every file not named here must pass.
TEST(LayerCheck, FixtureTreeReportsExactlyTheUpwardReaches)
{
    struct Case {
        const char* file;
        int line;
        FindingKind kind;
        const char* why;
    };
    const Case expected[] = {
        {"Base/Upward.h", 3, FindingKind::UpwardInclude, "the ground includes the top layer"},
        {"Base/NoReason.h", 2, FindingKind::ExceptionWithoutReason, "an exception must give its reason"},
        {"Base/NoReason.h", 3, FindingKind::UpwardInclude, "an exception without a reason excuses nothing"},
        {"Base/Stale.h", 2, FindingKind::UnusedException, "an exception where nothing reaches upward"},
        {"Middle/Middle.h", 3, FindingKind::UpwardInclude, "the kits stand above Middle"},
        {"Kits/Alpha/Alpha.h", 3, FindingKind::UpwardInclude, "kits on one line never include each other"},
        {"Kits/Alpha/Alpha.h", 4, FindingKind::UpwardInclude, "\"sees\" narrows a kit to the folders it names"},
        {"Kits/Loose.h", 0, FindingKind::UnlistedFolder, "a file in no kit's folder is in no layer"},
        {"Low/LowThing.cs", 18, FindingKind::UpwardUse, "a C# use of a type only a higher folder declares"},
        {"Low/LowThing.cs", 21, FindingKind::UpwardUse, "a delegate type counts as a type"},
    };
    // Files that must pass: downward and sideways includes, relative ones, names outside the
    // tree, both ways of writing an exception, and C# names in comments, strings, a name both
    // folders declare and a higher type's nested name used as a field's name.
    const char* const passing[] = {"Base/Base.h", "Base/Sibling.h", "Base/Allowed.h", "Kits/Beta/Beta.h", "Top/Top.h",
                                   "High/HighThing.cs"};

    layercheck::Report report = layercheck::CheckTree(LayerCheckFixtureRoot(), LayerCheckFixtureRoot() / "Layers.txt");
    std::set<LayerFindingKey> found;
    for (const layercheck::Finding& f : report.findings) {
        found.insert({f.file, f.line, f.kind});
        EXPECT_FALSE(f.message.empty()) << f.file << ":" << f.line;
    }
    std::set<LayerFindingKey> wanted;
    for (const Case& c : expected) {
        wanted.insert({c.file, c.line, c.kind});
        EXPECT_TRUE(found.count({c.file, c.line, c.kind})) << c.file << ":" << c.line << " not reported: " << c.why;
    }
    for (const char* file : passing)
        for (const auto& [f, line, kind] : found)
            EXPECT_NE(f, file) << file << ":" << line << " reported as " << layercheck::FindingKindName(kind);
    EXPECT_EQ(found, wanted) << "reported:\n" << DescribeLayerFindings(found) << "expected:\n" << DescribeLayerFindings(wanted);
    EXPECT_EQ(report.filesScanned, 13);
}

// A finding names the included file and the layers on both sides, so it can be acted on without
// opening the layer file.
TEST(LayerCheck, UpwardIncludeNamesWhatWasIncludedAndFromWhere)
{
    layercheck::Report report = layercheck::CheckTree(LayerCheckFixtureRoot(), LayerCheckFixtureRoot() / "Layers.txt");
    bool seen = false;
    for (const layercheck::Finding& f : report.findings) {
        if (f.file != "Kits/Alpha/Alpha.h" || f.line != 4)
            continue;
        seen = true;
        EXPECT_NE(f.message.find("\"Middle/Middle.h\""), std::string::npos) << f.message;
        EXPECT_NE(f.message.find("Kits/Alpha may include only Base"), std::string::npos) << f.message;
    }
    EXPECT_TRUE(seen);
}

class LayerFileCase : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Root = fs::temp_directory_path() / ("varav-layercheck-" + std::to_string(::getpid()));
        fs::create_directories(m_Root / "Base");
        fs::create_directories(m_Root / "Top");
        std::ofstream(m_Root / "Base" / "Base.h") << "#include \"Top/Top.h\"\n";
        std::ofstream(m_Root / "Top" / "Top.h") << "#pragma once\n";
    }
    void TearDown() override { fs::remove_all(m_Root); }

    fs::path m_Root;
};

// A layer file that does not parse stops the check with its own finding, never a silent pass.
TEST_F(LayerFileCase, MalformedLayerFileIsReportedAtItsLine)
{
    struct Case {
        const char* text;
        int line;
    } const cases[] = {
        {"Base\nTop sees Missing\n", 2},
        {"Base sees Top\nTop\n", 1},
        {"Base\nTop above Base\n", 2},
        {"Base\nTop\nBase\n", 3},
        {"# only a comment\n\n", 0},
    };
    for (const Case& c : cases) {
        std::ofstream(m_Root / "Layers.txt") << c.text;
        layercheck::Report report = layercheck::CheckTree(m_Root, m_Root / "Layers.txt");
        ASSERT_FALSE(report.findings.empty()) << c.text;
        EXPECT_EQ(report.findings[0].kind, FindingKind::LayerFileError) << c.text;
        EXPECT_EQ(report.findings[0].line, c.line) << c.text;
        EXPECT_EQ(report.findings[0].file, "Layers.txt") << c.text;
        EXPECT_EQ(report.filesScanned, 0) << c.text;
    }
    layercheck::Report missing = layercheck::CheckTree(m_Root, m_Root / "NoSuchLayers.txt");
    ASSERT_EQ(missing.findings.size(), 1u);
    EXPECT_EQ(missing.findings[0].kind, FindingKind::LayerFileError);

    // The same tree with a sound layer file: the one upward include, nothing else.
    std::ofstream(m_Root / "Layers.txt") << "Base\nTop\n";
    layercheck::Report sound = layercheck::CheckTree(m_Root, m_Root / "Layers.txt");
    ASSERT_EQ(sound.findings.size(), 1u);
    EXPECT_EQ(sound.findings[0].kind, FindingKind::UpwardInclude);
    EXPECT_EQ(sound.findings[0].file, "Base/Base.h");
    EXPECT_EQ(sound.findings[0].line, 1);
}

} // namespace
