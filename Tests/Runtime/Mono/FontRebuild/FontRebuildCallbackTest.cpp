#include <gtest/gtest.h>

#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/Scripting/FontScriptCallbacks.h"
#include "Tests/Runtime/Mono/Bridge/BridgeTestSupport.h"

// The rebuild callback on the embedded runtime, against an engine stand-in whose Font class has
// the managed method.
namespace
{
void RegisterFont()
{
    Font::RegisterClass();
}
} // namespace

TEST(FontRebuildCallback, RunsTheManagedMethodOnANewWrapperAndDiscardsItsException)
{
    ASSERT_TRUE(RuntimeStarted());
    ObjectWorld world(&RegisterFont);
    DataFolder folder;
    folder.CopyInto(FixtureAssembly("FontRebuild/VaravEngine.dll"), "VaravEngine.dll");
    MonoManager* manager = NewMonoManager({"VaravEngine.dll"});
    manager->ReloadAssemblies();
    MonoClass* fontClass = manager->GetVaravEngineClass("Font", true);
    ASSERT_NE(nullptr, fontClass);

    Font* font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_EQ(nullptr, font->GetCachedScriptingObject());
    // The count is a static of the runtime's, which an earlier run of the case in this process
    // (a repeat) has moved on: counted from here.
    const int before = ReadStaticInt(fontClass, "rebuilds");
    BridgeCapture capture;
    InvokeFontTextureRebuildCallback(*font);
    EXPECT_EQ(before + 1, ReadStaticInt(fontClass, "rebuilds"));
    EXPECT_EQ(font->GetInstanceID(), ReadStaticInt(fontClass, "lastInstanceID"));
    EXPECT_NE(nullptr, font->GetCachedScriptingObject()) << "the font's managed object was made for the call";
    EXPECT_FALSE(capture.LoggedContaining("thrown by the rebuild callback"));

    InstallFontScriptCallbacks();
    InvokeFontTextureRebuildCallback(*font);
    EXPECT_EQ(before + 2, ReadStaticInt(fontClass, "rebuilds")) << "the same wrapper runs it again";
    SetFontTextureRebuildCallback(nullptr);
}
