/*
 * Checks which bytes an asset keeps when its text is set, how its strings are laid out when
 * stored, and what scripts get when they read it as text or as bytes. Two helpers push an object
 * through an in-memory binary transfer, and the expected bytes are built by hand, so the writer is
 * not measured against itself. The script cases call static methods of a test class with the
 * asset's managed wrapper, ending with a wrapper whose asset has been deleted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/TextAsset.h"
#include "Tests/Runtime/Mono/Bridge/BridgeTestSupport.h"

namespace
{
typedef std::vector<uint8_t> Bytes;

TextAsset* TextAssetNewTextAsset()
{
    return static_cast<TextAsset*>(Object::CreateByClassID(TextAsset::kClassID, 0, kMemTextAsset, kCreateObjectDefault));
}

Bytes Write(Object& object)
{
    Bytes bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    object.SerializeWrite(transfer);
    EXPECT_TRUE(transfer.GetCachedWriter().EndWrite());
    return bytes;
}

// Comparing the sizes catches an object that reads fewer or more bytes than were stored, which
// comparing its fields alone could miss.
void Read(Object& object, const Bytes& bytes)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    object.SerializeRead(transfer);
    EXPECT_EQ(bytes.size(), transfer.GetCachedReader().EndRead());
}

Bytes Concat(std::initializer_list<std::string> parts)
{
    Bytes out;
    for (const std::string& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The explicit length matters: the integer 1 contains zero bytes, and a plain C string would be
// cut at the first of them.
std::string Int32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
} // namespace

TEST(TextAsset, SetTextKeepsOnlyWhatScriptsCanRead)
{
    ObjectWorld world;
    struct Case
    {
        const char* name;
        std::string text;
        bool keepAsIs;
        std::string stored;
    };
    // 0xFF never occurs in UTF-8, so that text is invalid and is cut down to its low bytes. A lone
    // 0x80 is invalid as well, and the clean-up it sets off also removes 0x7F. Valid text such as
    // C3 A9 stays whole.
    const Case cases[] = {
        {"invalid UTF-8 stripped to low bytes", "\x41\xFF\x42", false, "\x41\x42"},
        {"invalid UTF-8 kept on request", "\x41\xFF\x42", true, "\x41\xFF\x42"},
        {"two-byte character unchanged", "caf\xC3\xA9", false, "caf\xC3\xA9"},
        {"DEL dropped with the rest", std::string("a\x7F\x80z"), false, "az"},
        {"zero bytes survive", std::string("a\0b", 3), false, std::string("a\0b", 3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextAsset* asset = TextAssetNewTextAsset();
        // Both setters report success even when bytes were dropped, so the result alone does not
        // tell whether the text was changed.
        EXPECT_TRUE(c.keepAsIs ? asset->SetRawText(c.text, true) : asset->SetText(c.text));
        EXPECT_EQ(c.stored, asset->GetScriptText());
        DeleteObject(asset);
    }
    TextAsset* asset = TextAssetNewTextAsset();
    EXPECT_EQ("", asset->GetDeclaredName());
    EXPECT_EQ("", asset->GetScriptText());
    EXPECT_EQ("", asset->GetPathName());
}

TEST(TextAsset, StoredFormPadsEveryStringToFourBytes)
{
    ObjectWorld world;
    TextAsset* asset = TextAssetNewTextAsset();
    asset->SetName("n");
    asset->SetScriptText("abcde");
    asset->SetPathName("p/q");
    const Bytes bytes = Write(*asset);
    // The order is name, text, path name. Lengths 1, 5 and 3 count the characters only and are
    // followed by 3, 3 and 1 zeros, 28 bytes in all.
    const Bytes expected = Concat({Int32(1), "n", std::string(3, '\0'), Int32(5), "abcde", std::string(3, '\0'), Int32(3),
                                   "p/q", std::string(1, '\0')});
    EXPECT_EQ(expected, bytes);

    TextAsset* copy = TextAssetNewTextAsset();
    Read(*copy, bytes);
    EXPECT_STREQ("n", copy->GetName());
    EXPECT_EQ("abcde", copy->GetScriptText());
    EXPECT_EQ("p/q", copy->GetPathName());
}

TEST(TextAsset, ScriptsReadTextAndBytes)
{
    ObjectWorld world;
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    MonoClass* callbacks = ScriptClass(*manager, "Callbacks");
    struct Case
    {
        const char* name;
        std::string content;
        std::string text;
    };
    // Only the text column follows the rules for strings. The byte array must equal the full
    // content: "ab", a zero and "cd" read as "ab" in text but as five bytes.
    const Case cases[] = {
        {"text ends at the first zero byte", std::string("ab\0cd", 5), "ab"},
        {"empty", "", ""},
        {"UTF-8", "h\xC3\xA9", "h\xC3\xA9"},
        {"invalid UTF-8 reads as empty", "\x41\xFF\x42", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextAsset* asset = TextAssetNewTextAsset();
        // Stored as is, since SetText would strip the 0xFF and the invalid case would never reach
        // the script.
        asset->SetRawText(c.content, true);
        void* args[] = {GetOrCreateManagedWrapper(asset)};
        ASSERT_NE(nullptr, args[0]);
        EXPECT_EQ(c.text, Utf8(reinterpret_cast<MonoString*>(InvokeStatic(callbacks, "ReadText", args))));
        MonoArray* bytes = reinterpret_cast<MonoArray*>(InvokeStatic(callbacks, "ReadBytes", args));
        ASSERT_NE(nullptr, bytes) << "an empty asset gives an empty array, not null";
        ASSERT_EQ(c.content.size(), mono_array_length(bytes));
        // Built from pointer and length because the content may hold zero bytes; for the empty
        // asset the length is 0 and nothing is read.
        EXPECT_EQ(c.content, std::string(mono_array_addr_with_size(bytes, 1, 0), c.content.size()));
    }

    // A handle whose asset is gone raises a null reference in the script.
    TextAsset* asset = TextAssetNewTextAsset();
    ManagedObjectWrapper* wrapper = GetOrCreateManagedWrapper(asset);
    // The handle keeps the wrapper alive and at the same address while only this native pointer
    // refers to it after the deletion.
    const uint32_t keep = NewPinnedGCHandle(wrapper);
    DeleteObject(asset);
    void* args[] = {wrapper};
    MonoObject* exception = nullptr;
    InvokeStatic(callbacks, "ReadText", args, &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_STREQ("NullReferenceException", mono_class_get_name(mono_object_get_class(exception)));
    FreeGCHandle(keep);
}
