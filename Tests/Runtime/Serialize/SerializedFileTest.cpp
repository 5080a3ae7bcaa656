/*
 * Builds serialized files with the writer, varies or damages them, and checks what SerializedFile
 * makes of them when opening, querying and reading objects. Most tests take the bytes of a
 * one-panel file, change them through writer options or by patching offsets the writer reports,
 * store them under one name in a temporary folder and open that. Opening checks the header and the
 * object table, while an object's own data is checked only when ReadObject reaches it, so damage
 * shows up at one of two stages. Read failures and damage handlers are kept in state shared by the
 * whole process, which is why the tests using them clear both.
 */
#include "Runtime/Serialize/SerializedFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Serialize/FileReadFailures.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Serialize/PersistenceTestScope.h"

namespace
{
typedef std::vector<uint8_t> Bytes;

// Supplies the stored panel (count 42, title "lamp", values 1 to 3) that most tests look for after
// reading. The scope member holds the engine set-up and the temporary folder.
class SerializedFileTest : public testing::Test
{
protected:
    // A file holding one panel at path ID 1.
    Bytes PanelFile(SerializedFileLayout* layout = nullptr, const std::function<void(SerializedFileWriterOptions&)>& options = {})
    {
        // The layout, if asked for, receives the offsets of the parts in the built bytes, so that
        // a test can patch a field without working out its position. The options callback runs
        // before the object is added and the file is built.
        TestPanel& panel = m_Scope.NewPanel(42);
        panel.m_Title = "lamp";
        panel.m_Values = {1, 2, 3};
        SerializedFileWriter writer("panel.assets");
        if (options)
            options(writer.Options());
        writer.AddObject(1, panel);
        return writer.Build(layout);
    }
    // Returns the result of opening instead of asserting it, so that tests of refused files can
    // use it too. Each call overwrites the same file on disk. A nonzero base offset says where in
    // it the serialized file begins.
    bool Open(SerializedFile& file, const Bytes& bytes, uint32_t options = 0, uint32_t baseOffset = 0)
    {
        EXPECT_TRUE(m_Scope.WriteBytes("file.assets", bytes));
        return file.OpenFile(m_Scope.PathOf("file.assets"), ResourceImageFiles(), 7168, 2, options, baseOffset);
    }
    std::string FilePath() { return m_Scope.PathOf("file.assets"); }

    PersistenceTestScope m_Scope;
};

TEST_F(SerializedFileTest, HeaderAndMetadataValidation)
{
    struct Case
    {
        const char* name;
        // Changes what the writer produces, giving a well-formed file with unusual content. An
        // empty function keeps the defaults.
        std::function<void(SerializedFileWriterOptions&)> options;
        // Changes the finished bytes, for values the writer would not produce itself.
        std::function<void(Bytes&)> patch;
        bool opens;
        // The reason expected in the log, with FILE standing for the path. Empty means that
        // nothing may be logged, whether the file opens or not.
        std::string message;
    };
    const std::string buildTargetMessage =
        "The file can not be loaded because it was created for another build target that is not compatible with this "
        "platform.\nPlease make sure to build asset bundles using the build target platform that it is used by.\nFile's "
        "Build target is: 2\n";
    // The patched header fields are big-endian words: metadata size at byte 0, file size at 4,
    // version at 8 and data offset at 12, followed by the byte order at 16. The header takes 20
    // bytes, so 19 are one too few. Bad header values are refused silently, while a wrong version
    // string or build target is explained in the log. Of the two strings with a line feed, "x"
    // followed by 1 passes and by 2 does not, so the text before the line feed does not decide.
    const Case cases[] = {
        {"version 9", {}, {}, true, ""},
        {"19 bytes", {}, [](Bytes& b) { b.resize(19); }, false, ""},
        {"version 1", {}, [](Bytes& b) { SerializedFileWriter::PutBigEndian32(b, 8, 1); }, false, ""},
        {"version 10", {}, [](Bytes& b) { SerializedFileWriter::PutBigEndian32(b, 8, 10); }, false, ""},
        {"data offset past the file", {},
         [](Bytes& b) { SerializedFileWriter::PutBigEndian32(b, 12, static_cast<uint32_t>(b.size()) + 1); }, false, ""},
        {"file size past the stream", {},
         [](Bytes& b) { SerializedFileWriter::PutBigEndian32(b, 4, static_cast<uint32_t>(b.size()) + 1); }, false, ""},
        {"metadata size all ones", {}, [](Bytes& b) { SerializedFileWriter::PutBigEndian32(b, 0, 0xFFFFFFFFu); }, false, ""},
        {"metadata past the file", {}, [](Bytes& b) { SerializedFileWriter::PutBigEndian32(b, 0, static_cast<uint32_t>(b.size())); },
         false, ""},
        {"byte order byte 2", {}, [](Bytes& b) { b[16] = 2; }, false, ""},
        {"version string 4.5.0f6", [](SerializedFileWriterOptions& o) { o.engineVersion = "4.5.0f6"; }, {}, true, ""},
        {"version string x LF 1", [](SerializedFileWriterOptions& o) { o.engineVersion = "x\n1"; }, {}, true, ""},
        {"version string x LF 2", [](SerializedFileWriterOptions& o) { o.engineVersion = "x\n2"; }, {}, false,
         "Invalid serialized file version. File: \"FILE\". Expected version: 4.5.0f6. Actual version: x\n2."},
        {"version string 4.5.0f5", [](SerializedFileWriterOptions& o) { o.engineVersion = "4.5.0f5"; }, {}, false,
         "Invalid serialized file version. File: \"FILE\". Expected version: 4.5.0f6. Actual version: 4.5.0f5."},
        {"build target 2", [](SerializedFileWriterOptions& o) { o.buildTarget = 2; }, {}, false, buildTargetMessage},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes bytes = PanelFile(nullptr, c.options);
        if (c.patch)
            c.patch(bytes);
        // Capturing starts once the bytes are built, so only messages from storing and opening the
        // file are counted.
        TestLogCapture log;
        SerializedFile file;
        EXPECT_EQ(c.opens, Open(file, bytes));
        if (c.message.empty())
            EXPECT_EQ(0u, log.size());
        else
        {
            std::string expected = c.message;
            // The search is case-sensitive. The build target message contains "File's" but not
            // "FILE", so it is left as it is.
            const size_t at = expected.find("FILE");
            if (at != std::string::npos)
                expected.replace(at, 4, FilePath());
            // The parse failure itself is reported after the reason.
            ASSERT_EQ(2u, log.size());
            EXPECT_EQ(expected, log.messages()[0]);
            EXPECT_EQ("Failed to read file '" + FilePath() + "' because it is corrupted.", log.messages()[1]);
        }
        if (c.opens)
        {
            // The cases that open leave the build target alone, so 9 is the writer's default.
            EXPECT_EQ(9, file.GetBuildTarget());
            EXPECT_TRUE(file.HasObject(1));
        }
    }
}

TEST_F(SerializedFileTest, FileWithoutObjectsPassesWhateverItsVersionString)
{
    // There is no object whose layout could depend on the version, so a string that would be
    // refused in a file with objects is accepted. The highest ID of an empty table is 0.
    SerializedFileWriter writer("empty");
    writer.Options().engineVersion = "anything";
    SerializedFile file;
    TestLogCapture log;
    EXPECT_TRUE(Open(file, writer.Build()));
    EXPECT_EQ(0u, log.size());
    EXPECT_EQ(0, file.GetHighestID());
}

TEST_F(SerializedFileTest, CorruptCountsAndRangesFailTheFileWithALoggedError)
{
    struct Case
    {
        const char* name;
        std::function<void(Bytes&, const SerializedFileLayout&)> patch;
    };
    // Metadata words are little-endian, unlike the header's, so they are patched by copying the
    // value's bytes directly.
    auto putLittle = [](Bytes& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    // Offsets are relative to the first 20-byte entry: path ID at 0, start at 4, size at 8, type
    // at 12 and class at 16. With a single object the external count follows at 20. The values
    // probe different checks: 0xFFFFFFFF is -1 as a signed count, whereas 0x7FFFFFFF stays
    // positive and has to be caught by comparing it with the bytes that remain.
    const Case cases[] = {
        // The object count is the word just before the first entry.
        {"object count larger than the metadata",
         [&](Bytes& b, const SerializedFileLayout& l) { putLittle(b, l.entryOffsets[0] - 4, 0x10000000u); }},
        {"negative object count", [&](Bytes& b, const SerializedFileLayout& l) { putLittle(b, l.entryOffsets[0] - 4, 0xFFFFFFFFu); }},
        {"object past the data end",
         [&](Bytes& b, const SerializedFileLayout& l) { putLittle(b, l.entryOffsets[0] + 4, l.fileSize); }},
        {"object size with the top bit", [&](Bytes& b, const SerializedFileLayout& l) { putLittle(b, l.entryOffsets[0] + 8, 0x80000004u); }},
        {"object start with the top bit", [&](Bytes& b, const SerializedFileLayout& l) { putLittle(b, l.entryOffsets[0] + 4, 0x80000000u); }},
        {"external count larger than the metadata",
         [&](Bytes& b, const SerializedFileLayout& l) { putLittle(b, l.entryOffsets[0] + 20, 0x7FFFFFFFu); }},
        {"metadata cut short", [&](Bytes& b, const SerializedFileLayout& l) {
             // The metadata size counts from the start of the metadata, so this one ends 10 bytes
             // into the first entry, halfway through its 20.
             SerializedFileWriter::PutBigEndian32(b, 0, l.entryOffsets[0] - l.metadataOffset + 10);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SerializedFileLayout layout;
        Bytes bytes = PanelFile(&layout);
        c.patch(bytes, layout);
        TestLogCapture log;
        SerializedFile file;
        EXPECT_FALSE(Open(file, bytes));
        // Unlike the silent header failures, damage in the metadata gives the general corruption
        // message, and exactly one of it.
        ASSERT_EQ(1u, log.size());
        EXPECT_EQ("Failed to read file '" + FilePath() + "' because it is corrupted.", log.messages()[0]);
    }
}

TEST_F(SerializedFileTest, ObjectsReadBackThroughTheirTransferBody)
{
    SerializedFile file;
    ASSERT_TRUE(Open(file, PanelFile()));
    Object* object = nullptr;
    // The first argument is the path ID in the file and the second the instance ID the object is
    // to take, which is why it is found under 2 below.
    file.ReadObject(1, 2, false, true, object);
    ASSERT_NE(nullptr, object);
    TestPanel& panel = static_cast<TestPanel&>(*object);
    EXPECT_EQ(42, panel.m_Count);
    EXPECT_EQ("lamp", panel.m_Title);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), panel.m_Values);
    EXPECT_TRUE(panel.IsPersistent());
    EXPECT_EQ(object, Object::FindLoadedObject(2));

    // A missing path ID produces nothing.
    Object* none = nullptr;
    // The pointer must stay null, so callers can tell a missing object by it.
    file.ReadObject(9, 4, false, true, none);
    EXPECT_EQ(nullptr, none);
}

TEST_F(SerializedFileTest, OlderVersionsPlaceTheMetadataAtTheEnd)
{
    struct Case
    {
        uint32_t version;
        // Passed on to Open. The nonzero value marks the file as built-in, which also shows in the
        // hide flags checked below.
        uint32_t options;
    };
    // Before version 7 there is no version string, so only built-in files with objects pass.
    for (const Case& c : {Case{8, 0}, Case{7, 0}, Case{6, 0x1000000}, Case{5, 0x1000000}, Case{4, 0x1000000}})
    {
        SCOPED_TRACE(c.version);
        SerializedFile file;
        ASSERT_TRUE(Open(file, PanelFile(nullptr, [&](SerializedFileWriterOptions& o) { o.version = c.version; }), c.options));
        Object* object = nullptr;
        file.ReadObject(1, 0, false, true, object);
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(42, static_cast<TestPanel*>(object)->m_Count);
        // Objects from a built-in file come out with all four low hide flags set (0xF), those from
        // an ordinary file with none.
        EXPECT_EQ(c.options != 0 ? 0xF : 0, object->GetHideFlags());
        // The loop reads the same panel once for each version, so each copy is removed before the
        // next is made.
        DeleteObject(object);
    }
}

TEST_F(SerializedFileTest, ReadsAFileThatStartsInsideALargerFile)
{
    // The filler puts the inner header at byte 100. The offsets stored in it still count from its
    // own start, so the reader must add the base to every position; without it, the header would
    // be read from 0xCC bytes.
    Bytes bytes(100, 0xCC);
    const Bytes inner = PanelFile();
    bytes.insert(bytes.end(), inner.begin(), inner.end());
    SerializedFile file;
    ASSERT_TRUE(Open(file, bytes, 0, 100));
    Object* object = nullptr;
    file.ReadObject(1, 0, false, true, object);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ("lamp", static_cast<TestPanel*>(object)->m_Title);
}

TEST_F(SerializedFileTest, OpensFromMemoryBlocks)
{
    const Bytes bytes = PanelFile();
    // The reader takes an array of block pointers, here just one block holding the whole file. The
    // bytes are declared before the file and so outlive it.
    uint8_t* blocks[1] = {const_cast<uint8_t*>(bytes.data())};
    SerializedFile file;
    ASSERT_TRUE(file.OpenMemory("memory", blocks, bytes.size(), 0, 0));
    EXPECT_TRUE(file.IsMemoryBacked());
    // Opening from memory sets this option bit by itself, as zeros were passed in the call.
    EXPECT_EQ(0x100u, file.GetOptions());
    Object* object = nullptr;
    file.ReadObject(1, 0, false, true, object);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(42, static_cast<TestPanel*>(object)->m_Count);
}

TEST_F(SerializedFileTest, LongIDsUseTwentyFourByteEntriesAndOnlyTheLowHalf)
{
    SerializedFileLayout layout;
    Bytes bytes = PanelFile(&layout, [](SerializedFileWriterOptions& o) { o.longIDs = true; });
    uint32_t high = 0xFFFFFFFFu;
    // With long IDs the path ID takes 8 bytes, so offset 4 is its upper half. All ones there would
    // make the full number -4294967295, yet the entry must still be found as path ID 1.
    std::memcpy(&bytes[layout.entryOffsets[0] + 4], &high, 4);
    SerializedFile file;
    ASSERT_TRUE(Open(file, bytes));
    ASSERT_EQ(1u, file.GetObjects().size());
    EXPECT_EQ(1, file.GetObjects()[0].pathID);
    EXPECT_EQ(TestPanel::kClassID, file.GetClassID(1));
}

TEST_F(SerializedFileTest, TableQueries)
{
    SerializedFileWriter writer("table");
    // The data is left empty because only the table is queried. The fourth argument is the type ID
    // and the fifth marks an entry as destroyed, as for path ID 3.
    writer.AddObjectData(1, TestPanel::kClassID, {}, 0);
    writer.AddObjectData(2, 1012, {}, 1012);
    writer.AddObjectData(3, TestPanel::kClassID, {}, 0, true);
    writer.AddObjectData(7, TestPanel::kClassID, {}, 0);
    SerializedFile file;
    ASSERT_TRUE(Open(file, writer.Build()));

    EXPECT_EQ(7, file.GetHighestID());
    // The entry was written with 1012 as both class and type and reads back as 1011 in both, so
    // the ID is converted while the table is read.
    EXPECT_EQ(1011, file.GetClassID(2));
    EXPECT_EQ(1011u, file.GetObjects()[1].typeID);
    // A destroyed entry stays in the table but counts as absent: HasObject denies it and its class
    // is -1.
    EXPECT_FALSE(file.HasObject(3));
    EXPECT_EQ(-1, file.GetClassID(3));
    // Destroyed entries and classes without a factory are left out.
    std::vector<int32_t> ids;
    file.GetAllObjectIDs(ids);
    EXPECT_EQ((std::vector<int32_t>{1, 7}), ids);

    EXPECT_FALSE(file.IsDirty());
    // Marking an unknown ID returns false but still adds a destroyed entry, which makes the file
    // dirty. It is put in order of path ID, so 5 lands at index 3, between 3 and 7.
    EXPECT_FALSE(file.MarkDestroyed(5));
    EXPECT_FALSE(file.HasObject(5));
    EXPECT_TRUE(file.IsDirty());
    ASSERT_EQ(5u, file.GetObjects().size());
    EXPECT_EQ(5, file.GetObjects()[3].pathID);
    EXPECT_EQ(7, file.GetHighestID());
    // True tells that a live object was there to be marked.
    EXPECT_TRUE(file.MarkDestroyed(1));
    EXPECT_FALSE(file.HasObject(1));

    SerializedFileExternal external{"other", 0, {0, 0, 0, 0}};
    // The result is the external's number counted from 1. An equal external is not merged with the
    // first but gets the next number, 2.
    EXPECT_EQ(1u, file.AddExternal(external));
    EXPECT_EQ(2u, file.AddExternal(external));
}

// A file's first object that does not read as stored is told of with the reader's words and the
// object's class, path ID and file; the file's further failures are only counted, so that a
// damaged file gives one line, not one an object (or two for one read past the end).
TEST_F(SerializedFileTest, AFilesFirstObjectThatDoesNotReadIsLoggedNamingItAndTheRestCounted)
{
    // The record of failures outlasts a test, so it is emptied before and after; a leftover would
    // turn a first failure into a counted one.
    ClearFileReadFailures();
    TestPanel& panel = m_Scope.NewPanel(5);
    // A trial file yields the panel's exact stored bytes. Its size is the word at offset 8 of the
    // entry, and its data starts right at the data offset because it is the only object.
    SerializedFileWriter probe;
    probe.AddObject(1, panel);
    SerializedFileLayout layout;
    const Bytes probeBytes = probe.Build(&layout);
    uint32_t panelSize;
    std::memcpy(&panelSize, &probeBytes[layout.entryOffsets[0] + 8], 4);
    Bytes panelBytes(probeBytes.begin() + layout.dataOffset, probeBytes.begin() + layout.dataOffset + panelSize);
    Bytes padded = panelBytes;
    // Four extra bytes make the stored size larger than what the panel's transfer reads, so the
    // read ends early but stays within bounds.
    padded.resize(panelBytes.size() + 4, 0);
    // The panel's count says 5 entries of its own, and only the first 8 bytes are there.
    Bytes cut(panelBytes.begin(), panelBytes.begin() + 8);

    SerializedFileWriter writer("objects");
    writer.AddObjectData(1, TestPanel::kClassID, padded, 0);
    writer.AddObjectData(2, 777, {1, 2, 3, 4}, 0);
    writer.AddObjectData(3, TestPanel::kClassID, cut, 0);
    SerializedFile file;
    ASSERT_TRUE(Open(file, writer.Build()));
    // A class whose damaged object counts its file as damaged (a script behaviour's).
    SetDamagedObjectDrop(TestPanel::kClassID, &KeepDamagedFile);
    const std::string in = " in '" + FilePath() + "')";
    const std::string mismatch = "Mismatched serialization in the builtin class 'TestPanel'. (Read " + std::to_string(panelSize) +
                                 " bytes but expected " + std::to_string(panelSize + 4) + " bytes) (the TestPanel at path ID 1" + in;
    const struct
    {
        int32_t pathID;
        // Emptying the record makes the next failure the file's first again, so it is logged in
        // full instead of counted.
        bool clearedBefore;
        // How the logged line must begin; empty when the failure may only be counted.
        std::string line;
        // What the record gives as the file's reason after the read.
        std::string reason;
    } cases[] = {
        {1, false, mismatch, mismatch},
        {2, false, "", mismatch + "; 1 more object(s) of it do not read as stored"},
        {3, false, "", mismatch + "; 2 more object(s) of it do not read as stored"},
        {2, true, "Could not produce class with ID 777 (path ID 2" + in, "Could not produce class with ID 777 (path ID 2" + in},
        {3, true, "The file '" + FilePath() + "' is corrupted! Remove it and launch varav again!\n[Position out of bounds! ", ""},
    };
    // The order of the cases matters: the second and third rely on the failure recorded by the
    // first, and so expect 1 and then 2 further objects.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pathID);
        if (c.clearedBefore)
            ClearFileReadFailures();
        TestLogCapture log;
        Object* object = nullptr;
        file.ReadObject(c.pathID, 0, false, true, object);
        // The read goes on with what it has: the panels keep what they read, the unknown class is none.
        EXPECT_EQ(c.pathID != 2, object != nullptr);
        EXPECT_TRUE(AnyFileReadFailure());
        // An empty reason means that the record's text is not compared, not that it should be
        // empty.
        if (!c.reason.empty())
        {
            EXPECT_EQ(c.reason, FileReadFailureReason(FilePath()));
        }
        if (c.line.empty())
        {
            EXPECT_EQ(0u, log.size());
            continue;
        }
        ASSERT_EQ(1u, log.size());
        // Only the beginning is compared, since the message for reading out of bounds goes on with
        // details that the case does not list.
        EXPECT_EQ(0u, log.messages()[0].find(c.line)) << log.messages()[0];
        // The read past the end names the object it was reading.
        EXPECT_EQ(c.pathID == 3, log.messages()[0].find("] (the TestPanel at path ID 3)") != std::string::npos) << log.messages()[0];
    }
    // The handler is registered for the class and not for this file, so it would affect later
    // tests if it stayed.
    SetDamagedObjectDrop(TestPanel::kClassID, nullptr);
    ClearFileReadFailures();
}

// Any other class's damaged object is read as its class's default state with one line naming it,
// its path ID and its file, and its file does not count as damaged (one renderer whose count lied
// refused its whole level).
TEST_F(SerializedFileTest, ADamagedObjectOfAnyClassIsDroppedToItsDefaultWithOneLineAndItsFileIsNotDamaged)
{
    ClearFileReadFailures();
    TestPanel& panel = m_Scope.NewPanel(5);
    SerializedFileWriter probe;
    probe.AddObject(1, panel);
    SerializedFileLayout layout;
    const Bytes probeBytes = probe.Build(&layout);
    uint32_t panelSize;
    std::memcpy(&panelSize, &probeBytes[layout.entryOffsets[0] + 8], 4);
    Bytes panelBytes(probeBytes.begin() + layout.dataOffset, probeBytes.begin() + layout.dataOffset + panelSize);
    Bytes padded = panelBytes;
    padded.resize(panelBytes.size() + 4, 0);
    const Bytes cut(panelBytes.begin(), panelBytes.begin() + 8);
    // Three versions of the same panel: too long, too short and intact. The intact one shows that
    // damage to its neighbours does not affect it.
    SerializedFileWriter writer("objects");
    writer.AddObjectData(1, TestPanel::kClassID, padded, 0);
    writer.AddObjectData(2, TestPanel::kClassID, cut, 0);
    writer.AddObjectData(3, TestPanel::kClassID, panelBytes, 0);
    SerializedFile file;
    ASSERT_TRUE(Open(file, writer.Build()));
    const struct
    {
        int32_t pathID;
        std::string line;
    } cases[] = {
        {1, "The TestPanel (path ID 1) in '" + FilePath() + "' does not read as stored (it reads as " + std::to_string(panelSize) +
                " bytes where " + std::to_string(panelSize + 4) + " are stored); it is dropped, left in its class's default state"},
        {2, "The TestPanel (path ID 2) in '" + FilePath() +
                "' does not read as stored (a stored count or length runs past its 8 bytes); it is dropped, left in its class's default state"},
        {3, ""},
    };
    // The padded panel's fields can all be read, including its count of 5, but it must still end
    // up with the default 0. Dropping therefore has to undo values already read, not just stop
    // reading.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pathID);
        TestLogCapture log;
        Object* object = nullptr;
        file.ReadObject(c.pathID, 0, false, true, object);
        ASSERT_NE(nullptr, object);
        ASSERT_EQ(c.line.empty() ? 0u : 1u, log.size());
        if (!c.line.empty())
        {
            EXPECT_EQ(c.line, log.messages()[0]);
        }
        // The dropped panels hold the class's default count; the intact one its five.
        EXPECT_EQ(c.pathID == 3 ? 5 : 0, static_cast<TestPanel*>(object)->m_Count);
    }
    // No handler is set for the class here. With KeepDamagedFile set, as in the test before, the
    // same damage would be recorded against the file.
    EXPECT_FALSE(AnyFileReadFailure());
    ClearFileReadFailures();
}

// A class a level can do without sets a drop: its object that does not read as stored is handed to
// it with what went wrong, nothing is logged for it and its file does not count as damaged; a class
// without one is told of as before.
TEST_F(SerializedFileTest, AnObjectOfAClassWithADropIsHandedToItAndItsFileIsNotDamaged)
{
    ClearFileReadFailures();
    TestPanel& panel = m_Scope.NewPanel(5);
    SerializedFileWriter probe;
    probe.AddObject(1, panel);
    SerializedFileLayout layout;
    const Bytes probeBytes = probe.Build(&layout);
    uint32_t panelSize;
    std::memcpy(&panelSize, &probeBytes[layout.entryOffsets[0] + 8], 4);
    Bytes panelBytes(probeBytes.begin() + layout.dataOffset, probeBytes.begin() + layout.dataOffset + panelSize);
    Bytes padded = panelBytes;
    padded.resize(panelBytes.size() + 4, 0);
    const Bytes cut(panelBytes.begin(), panelBytes.begin() + 8);
    SerializedFileWriter writer("objects");
    writer.AddObjectData(1, TestPanel::kClassID, padded, 0);
    writer.AddObjectData(2, TestPanel::kClassID, cut, 0);
    writer.AddObjectData(3, TestPanel::kClassID, panelBytes, 0);
    SerializedFile file;
    ASSERT_TRUE(Open(file, writer.Build()));
    // A static can be used by the lambda below without being captured, which lets the lambda serve
    // as a plain function. It is emptied because it keeps its contents if the test is repeated.
    static std::vector<std::string> dropped;
    dropped.clear();
    SetDamagedObjectDrop(TestPanel::kClassID, [](Object&, const std::string& what) { dropped.push_back(what); });
    for (int32_t pathID : {1, 2, 3})
    {
        SCOPED_TRACE(pathID);
        TestLogCapture log;
        Object* object = nullptr;
        file.ReadObject(pathID, 0, false, true, object);
        // The object is handed to the drop and also returned to the caller, so a damaged one is
        // still not null.
        EXPECT_NE(nullptr, object);
        EXPECT_EQ(0u, log.size());
    }
    SetDamagedObjectDrop(TestPanel::kClassID, nullptr);
    EXPECT_FALSE(AnyFileReadFailure());
    // Two entries in path ID order show that the drop ran once for each damaged panel and not for
    // the intact third.
    EXPECT_EQ((std::vector<std::string>{"it reads as " + std::to_string(panelSize) + " bytes where " + std::to_string(panelSize + 4) +
                                            " are stored",
                                        "a stored count or length runs past its 8 bytes"}),
              dropped);
    ClearFileReadFailures();
}

TEST_F(SerializedFileTest, SwappedFilesOpenButTheirObjectsKeepDefaultsWithOneMessage)
{
    SerializedFile file;
    ASSERT_TRUE(Open(file, PanelFile(nullptr, [](SerializedFileWriterOptions& o) { o.bigEndian = true; })));
    EXPECT_TRUE(file.IsSwapped());
    // The table is converted to the machine's byte order, so queries work even though the objects'
    // data is not read.
    EXPECT_EQ(TestPanel::kClassID, file.GetClassID(1));
    TestLogCapture log;
    // Reading the same object twice shows that the message comes once for the file and not once
    // for each read.
    for (int i = 0; i < 2; ++i)
    {
        Object* object = nullptr;
        file.ReadObject(1, 0, false, true, object);
        ASSERT_NE(nullptr, object);
        // The stored count is 42, so 0 shows that the object was created but not filled.
        EXPECT_EQ(0, static_cast<TestPanel*>(object)->m_Count);
        DeleteObject(object);
    }
    ASSERT_EQ(1u, log.size());
    EXPECT_NE(std::string::npos, log.messages()[0].find(FilePath()));
}
}
