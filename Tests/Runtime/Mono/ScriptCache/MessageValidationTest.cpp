/*
 * Builds the cache of one script class while a message registry exists and checks which message
 * slots received a method and which errors were logged. Registered messages take the slots after
 * the kMethodCount built-in ones, in the order of their registry index. The registry therefore has
 * to exist before the cache is built, and it is destroyed after the cache is released.
 */
#include "Runtime/Mono/MonoScriptCache.h"

#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/TextAsset.h"
#include "Tests/Runtime/Mono/ScriptCache/ScriptCacheTestSupport.h"

namespace
{
// These live at namespace scope, so they are constructed before the test creates the registry.
// Their names are what the script's methods are matched by.
MessageIdentifier kNone("OnCacheTestNone", MessageIdentifier::kSendToScripts, 0);
MessageIdentifier kInt("OnCacheTestInt", MessageIdentifier::kSendToScripts, kMessageParameterInt);
MessageIdentifier kFloat("OnCacheTestFloat", MessageIdentifier::kSendToScripts, kMessageParameterFloat);
MessageIdentifier kAny("OnCacheTestAny", MessageIdentifier::kSendToScripts, kMessageParameterScriptObject);
MessageIdentifier kTwo("OnCacheTestTwo", MessageIdentifier::kSendToScripts, kMessageParameterInt);
MessageIdentifier kNoParameter("OnCacheTestNoParameter", MessageIdentifier::kSendToScripts, 0);
MessageIdentifier kCollision("OnCacheTestCollision", MessageIdentifier::kSendToScripts, kMessageParameterCollision);
MessageIdentifier kObject("OnCacheTestObject", MessageIdentifier::kSendToScripts, kMessageParameterInt);
// This identifier and the next differ in name alone, so the different outcomes come from the
// parameters the script declares for them.
MessageIdentifier kTextAssetBase("OnCacheTestTextAssetBase", MessageIdentifier::kSendToScripts, 49);
MessageIdentifier kTextAssetWrong("OnCacheTestTextAssetWrong", MessageIdentifier::kSendToScripts, 49);
// Has no kSendToScripts flag, so the script must not receive it.
MessageIdentifier kHidden("OnCacheTestHidden", 0, 0);

const char* const kSuffix = "The message will be ignored.";

// The body brings its own line break. For OnCacheTestTwo the text is "Script error:
// OnCacheTestTwo", then "The message must have 0 or 1 parameters." and the suffix, on three lines.
std::string Error(const char* message, const std::string& body)
{
    return std::string("Script error: ") + message + "\n" + body + kSuffix;
}

TEST(MessageValidation, MessageSlotsFollowTheParameterRules)
{
    ASSERT_TRUE(ScriptCacheRuntimeStarted());
    ScriptCacheWorld world;
    CreateMessageRegistry();
    // Cleared just before the cache is built, so the errors found later come from building it.
    world.ClearLogs();
    MonoScriptCache* cache = CreateMonoScriptCache(world.Script("MessageScript"), false, nullptr);
    cache->Retain();
    MessageRegistry& registry = GetMessageRegistry();

    struct Case
    {
        // An empty error means that the log is not checked for that message, not that it must be
        // silent.
        const MessageIdentifier* message;
        bool filled;
        std::string error;
    } cases[] = {
        {&kNone, true, ""},
        {&kInt, true, ""},
        {&kFloat, false, Error("OnCacheTestFloat", "This message parameter has to be of type: \n")},
        {&kAny, true, ""},
        {&kTwo, false, Error("OnCacheTestTwo", "The message must have 0 or 1 parameters.\n")},
        {&kNoParameter, false, Error("OnCacheTestNoParameter", "The message may not have any parameters.\n")},
        {&kCollision, false, Error("OnCacheTestCollision", "This message parameter has to be of type: Collision\n")},
        {&kObject, true, ""},
        {&kTextAssetBase, true, ""},
        {&kTextAssetWrong, false, Error("OnCacheTestTextAssetWrong", "This message parameter has to be of type: TextAsset\n")},
    };
    // Asserted because the loop below indexes past kMethodCount and relies on those slots being
    // there.
    ASSERT_EQ(cache->methods.size(), static_cast<size_t>(kMethodCount + registry.GetMessageCount()));
    for (const Case& c : cases)
    {
        const int index = registry.GetMessageIndex(c.message->messageName);
        // An index of -1 would land on the last built-in slot and test the wrong method.
        ASSERT_GE(index, 0) << c.message->messageName;
        EXPECT_EQ(cache->GetMethod(kMethodCount + index) != nullptr, c.filled) << c.message->messageName;
        if (!c.error.empty())
        {
            EXPECT_TRUE(world.Logged(c.error)) << c.error;
        }
    }
    // Two outcomes are accepted: the message is not registered at all, or it is registered and its
    // slot stays empty.
    const int hidden = registry.GetMessageIndex("OnCacheTestHidden");
    if (hidden >= 0)
    {
        EXPECT_EQ(cache->GetMethod(kMethodCount + hidden), nullptr);
    }
    cache->Release();
    DestroyMessageRegistry();
}
} // namespace
