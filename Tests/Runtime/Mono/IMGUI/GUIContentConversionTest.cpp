// Script content as the GUI's native code sees it, inside the embedded runtime over the build's
// engine assembly: borrowed texts, the image as a texture's instance id, and the null warning.
#include <gtest/gtest.h>

#include <string>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/IMGUI/Scripting/GUIContentScripting.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
// The initialiser makes the call during static initialisation, before the tests run. GoogleTest
// owns the environment from then on, so it must not be deleted here.
const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptingTestRuntime({.name = "imgui"}));

const char* const kNullWarning = "GUIContent is null. Use GUIContent.none.";

void RegisterClasses()
{
    Texture2D::RegisterClass();
}

class GUIContentConversion : public ::testing::Test
{
protected:
    GUIContentConversion() : m_World("VARAV_IMGUI_MANAGED_DIR", "IMGUIScripts", false, &RegisterClasses)
    {
        // Drops whatever building the world logged, so the silence check and the warning counts
        // cover the case alone.
        ScriptingLogCapture::Clear();
    }

    // Writes the three fields directly by name, so a null text or tooltip is stored as a null
    // reference and stays distinct from an empty string. Renaming a field in the managed class
    // breaks the lookups here.
    MonoObject* NewContent(const char* text, MonoObject* image, const char* tooltip)
    {
        MonoObject* content = CallStatic(m_World.Script("Contents"), "Plain");
        MonoClass* klass = mono_object_get_class(content);
        // For a reference field mono_field_set_value takes the object itself, while
        // mono_field_get_value takes the address of a pointer to fill.
        mono_field_set_value(content, mono_class_get_field_from_name(klass, "m_Text"), text != nullptr ? NewManagedString(text) : nullptr);
        mono_field_set_value(content, mono_class_get_field_from_name(klass, "m_Image"), image);
        mono_field_set_value(content, mono_class_get_field_from_name(klass, "m_Tooltip"),
                             tooltip != nullptr ? NewManagedString(tooltip) : nullptr);
        return content;
    }

    Texture2D* NewTexture()
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        texture->ResetToDefaults();
        return texture;
    }

    // Textures talk to a device when they are made and destroyed: a recording one stands in,
    // until the world has deleted what the case left.
    struct DeviceScope
    {
        // The old device is read in the initialiser list, before the body replaces it.
        DeviceScope() : previous(GetGfxDeviceUnchecked()) { SetGfxDevice(&device); }
        // The body runs before the device member is destroyed, so the global never points at a
        // dead recording device.
        ~DeviceScope() { SetGfxDevice(previous); }
        RecordingGfxDevice device;
        GfxDevice* previous;
    } m_Device;
    // Must stay declared after m_Device. Members are destroyed in reverse order, so the world goes
    // first, while the recording device is still current.
    ScriptingTestWorld m_World;
};

std::string ContentText(const UTF16String& string)
{
    return CFStringToString(&string);
}
} // namespace

TEST_F(GUIContentConversion, TextsAreBorrowedFromTheScriptsStrings)
{
    MonoObject* content = NewContent("ab", nullptr, "t\xC3\xA9p");
    GUIContent& native = GetTempGUIContent(content);
    EXPECT_EQ(2u, native.text.GetLength());
    EXPECT_FALSE(native.text.OwnsBuffer());
    MonoString* managedText = nullptr;
    mono_field_get_value(content, mono_class_get_field_from_name(mono_object_get_class(content), "m_Text"), &managedText);
    // Compares addresses, not characters: the native text points into the managed string, so it is
    // usable only as long as that string is.
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(mono_string_chars(managedText)), native.text.GetUnits()) << "a view, no copy";
    EXPECT_EQ("ab", ContentText(native.text));
    EXPECT_EQ("t\xC3\xA9p", ContentText(native.tooltip));
    EXPECT_FALSE(native.tooltip.OwnsBuffer());
    EXPECT_EQ(0, native.image);

    // Null and empty strings are the empty string; the same native content serves every call.
    GUIContent& again = GetTempGUIContent(NewContent(nullptr, nullptr, ""));
    // The earlier reference now shows the new content, so a caller must take what it needs before
    // converting again.
    EXPECT_EQ(&native, &again);
    EXPECT_EQ(nullptr, again.text.GetUnits());
    EXPECT_EQ(0u, again.tooltip.GetLength());
    EXPECT_TRUE(ScriptingLogCapture::Silent());
}

TEST_F(GUIContentConversion, TheImageIsALiveTexturesInstanceIDAndOtherwiseZero)
{
    Texture2D* texture = NewTexture();
    MonoObject* wrapper = ToMonoObject(GetOrCreateManagedWrapper(texture));
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(texture->GetInstanceID(), GetTempGUIContent(NewContent("x", wrapper, nullptr)).image);

    // A game object handed in where a texture belongs is no image.
    Varav::GameObject& gameObject = NewGameObjectWithTransform("NotATexture");
    MonoObject* other = ToMonoObject(GetOrCreateManagedWrapper(&gameObject));
    EXPECT_EQ(0, GetTempGUIContent(NewContent("x", other, nullptr)).image);

    MonoObject* content = NewContent("x", wrapper, nullptr);
    // The content was made while the texture was alive and still refers to its wrapper, so the
    // zero below comes from the check at conversion time, not from an empty field.
    DeleteObject(texture);
    EXPECT_EQ(0, GetTempGUIContent(content).image) << "a destroyed texture";
    EXPECT_EQ(0, GetTempGUIContent(NewContent("x", nullptr, nullptr)).image);
}

TEST_F(GUIContentConversion, NullContentWarnsOnEveryCallAndIsEmpty)
{
    // Fills the shared content first, so the empty fields below show that the null call cleared
    // it.
    GetTempGUIContent(NewContent("left over", nullptr, "tip"));
    GUIContent& native = GetTempGUIContent(nullptr);
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged(kNullWarning));
    EXPECT_EQ(0u, native.text.GetLength());
    EXPECT_EQ(0u, native.tooltip.GetLength());
    EXPECT_EQ(0, native.image);
    // A second null call takes the count from 1 to 2: the warning is not limited to the first
    // time.
    GetTempGUIContent(nullptr);
    EXPECT_EQ(2, ScriptingLogCapture::CountLogged(kNullWarning));
}

TEST_F(GUIContentConversion, ManagedStringsFromTextAreNullWhenEmpty)
{
    EXPECT_EQ(nullptr, ToManagedString(UTF16String()));
    EXPECT_EQ(nullptr, ToManagedString(UTF16String("")));
    // The first character is three bytes in UTF-8 but one UTF-16 unit; with the nine characters
    // after it the length is 10, as checked below.
    const UTF16String text("\xE2\x82\xAC and more");
    MonoString* managed = ToManagedString(text);
    ASSERT_NE(nullptr, managed);
    EXPECT_EQ("\xE2\x82\xAC and more", ConvertManagedStringToUtf8(managed));

    // The view starts out holding the text, so the checks show that borrowing replaces earlier
    // contents, and that a null string then leaves no pointer behind.
    UTF16String view(text);
    BorrowManagedString(view, managed);
    EXPECT_FALSE(view.OwnsBuffer());
    EXPECT_EQ(10u, view.GetLength());
    BorrowManagedString(view, nullptr);
    EXPECT_EQ(nullptr, view.GetUnits());
}
