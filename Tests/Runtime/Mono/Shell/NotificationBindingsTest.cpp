// Notification user information crossing between platform values and managed collections, and
// scripts over the notification classes: holders, copies, scheduling, received lists, registration.
#include <gtest/gtest.h>

#include <string>

#include "Classes/Bindings/NotificationConversion.h"
#include "Classes/Bindings/ShellBindings.h"
#include "Platform/Notifications/LocalNotification.h"
#include "Platform/Notifications/RemoteNotification.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
MonoClass* Corlib(const char* nameSpace, const char* name)
{
    return mono_class_from_name(mono_get_corlib(), nameSpace, name);
}

MonoDomain* GetTestDomain() { return mono_domain_get(); }

class PlatformValueConversionTest : public ::testing::Test
{
protected:
    PlatformValueConversionTest() : m_World("VARAV_SHELL_MANAGED_DIR", "ShellScripts", false) {}
    ScriptingTestWorld m_World;

    static MonoObject* Call(MonoObject* object, const char* method, void** args = nullptr, int argCount = 0)
    {
        MonoMethod* found = mono_class_get_method_from_name(mono_object_get_class(object), method, argCount);
        EXPECT_NE(found, nullptr) << method;
        if (found == nullptr)
            return nullptr;
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(found, object, args, &exception);
        EXPECT_EQ(exception, nullptr) << method;
        return result;
    }
    static MonoObject* New(const char* nameSpace, const char* name)
    {
        MonoObject* object = mono_object_new(GetTestDomain(), Corlib(nameSpace, name));
        mono_runtime_object_init(object);
        return object;
    }
    static MonoObject* Text(const char* text) { return reinterpret_cast<MonoObject*>(mono_string_new(GetTestDomain(), text)); }
    template <typename T>
    static MonoObject* Box(MonoClass* klass, T value) { return mono_value_box(GetTestDomain(), klass, &value); }
    template <typename T>
    static T Unbox(MonoObject* boxed) { return *static_cast<T*>(mono_object_unbox(boxed)); }

    static MonoObject* Item(MonoObject* table, const char* key)
    {
        void* args[] = {Text(key)};
        return Call(table, "get_Item", args, 1);
    }
    // Methods of a value run on the value itself, not on its box.
    static int64_t Ticks(MonoObject* boxedDate)
    {
        MonoMethod* getTicks = mono_class_get_method_from_name(mono_object_get_class(boxedDate), "get_Ticks", 0);
        return Unbox<int64_t>(mono_runtime_invoke(getTicks, mono_object_unbox(boxedDate), nullptr, nullptr));
    }
    static int32_t Count(MonoObject* collection) { return Unbox<int32_t>(Call(collection, "get_Count")); }
    static MonoObject* UtcDate(int64_t ticks)
    {
        MonoClass* dateTime = Corlib("System", "DateTime");
        MonoMethodDesc* description = mono_method_desc_new(":.ctor(long)", false);
        MonoMethod* constructor = mono_method_desc_search_in_class(description, dateTime);
        mono_method_desc_free(description);
        MonoObject* boxed = mono_object_new(GetTestDomain(), dateTime);
        void* args[] = {&ticks};
        mono_runtime_invoke(constructor, mono_object_unbox(boxed), args, nullptr);
        MonoMethod* specifyKind = mono_class_get_method_from_name(dateTime, "SpecifyKind", 2);
        int32_t utc = 1;
        void* kindArgs[] = {mono_object_unbox(boxed), &utc};
        return mono_runtime_invoke(specifyKind, nullptr, kindArgs, nullptr);
    }
};

TEST_F(PlatformValueConversionTest, PlatformDictionaryBecomesAHashtableOfManagedValues)
{
    const PlatformDictionary dictionary = {
        {"room", "hall"},
        {"count", PlatformInt32(3)},
        {"total", PlatformInt64(5000000000)},
        {"on", PlatformBool(true)},
        {"level", PlatformFloat(0.5f)},
        {"ratio", PlatformDouble(0.25)},
        {"since", PlatformDate{0.0}},
        {"token", PlatformData{1, 200}},
        {"names", PlatformArray{"a", PlatformNumber{"Q", 1, 1.0}, PlatformArray{}}},
        {"unreadable", PlatformNumber{"ii", 1, 1.0}},
    };
    bool failed = false;
    MonoObject* table = HashtableFromDictionary(dictionary, failed);
    ASSERT_FALSE(failed);
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(mono_class_get_name(mono_object_get_class(table)), "Hashtable");
    // A number of a type code scripts cannot read is left out, as in a list.
    EXPECT_EQ(Count(table), 9);
    EXPECT_EQ(Item(table, "unreadable"), nullptr);

    char* room = mono_string_to_utf8(reinterpret_cast<MonoString*>(Item(table, "room")));
    EXPECT_STREQ(room, "hall");
    mono_free(room);
    const struct
    {
        const char* key;
        MonoClass* klass;
    } boxed[] = {{"count", mono_get_int32_class()}, {"total", mono_get_int64_class()}, {"on", mono_get_boolean_class()},
                 {"level", mono_get_single_class()}, {"ratio", mono_get_double_class()}, {"since", Corlib("System", "DateTime")}};
    for (const auto& b : boxed)
    {
        SCOPED_TRACE(b.key);
        ASSERT_NE(Item(table, b.key), nullptr);
        EXPECT_EQ(mono_object_get_class(Item(table, b.key)), b.klass);
    }
    EXPECT_EQ(Unbox<int32_t>(Item(table, "count")), 3);
    EXPECT_EQ(Unbox<int64_t>(Item(table, "total")), 5000000000);
    EXPECT_EQ(Unbox<uint8_t>(Item(table, "on")), 1);
    EXPECT_EQ(Unbox<float>(Item(table, "level")), 0.5f);
    EXPECT_EQ(Unbox<double>(Item(table, "ratio")), 0.25);
    EXPECT_EQ(Ticks(Item(table, "since")), 631139040000000000);

    MonoObject* token = Item(table, "token");
    EXPECT_STREQ(mono_class_get_name(mono_object_get_class(token)), "ArrayList");
    ASSERT_EQ(Count(token), 2);
    int32_t second = 1;
    void* index[] = {&second};
    MonoObject* byte = Call(token, "get_Item", index, 1);
    EXPECT_EQ(mono_object_get_class(byte), mono_get_byte_class());
    EXPECT_EQ(Unbox<uint8_t>(byte), 200);
    EXPECT_EQ(Count(Item(table, "names")), 2);
}

TEST_F(PlatformValueConversionTest, KeysThatAreNotStringsAndUnknownKindsFail)
{
    const PlatformDictionary refused[] = {
        {{PlatformInt32(1), "one"}},
        {{"other", PlatformValue()}},
        {{"nested", PlatformArray{PlatformDictionary{{PlatformData{}, "x"}}}}},
        // Dates the managed calendar cannot hold.
        {{"when", PlatformDate{-1e12}}},
        {{"when", PlatformDate{1e300}}},
    };
    for (const PlatformDictionary& dictionary : refused)
    {
        bool failed = false;
        EXPECT_EQ(HashtableFromDictionary(dictionary, failed), nullptr);
        EXPECT_TRUE(failed);
    }

    MonoObject* table = New("System.Collections", "Hashtable");
    void* args[] = {Box(mono_get_int32_class(), int32_t(1)), Text("one")};
    Call(table, "Add", args, 2);
    PlatformDictionary result;
    EXPECT_FALSE(DictionaryFromManagedDictionary(table, result));

    MonoObject* object = New("System", "Object");
    std::optional<PlatformValue> value;
    EXPECT_FALSE(PlatformObjectFromManaged(object, value));
}

TEST_F(PlatformValueConversionTest, ManagedValuesBecomePlatformValues)
{
    MonoArray* bytes = mono_array_new(GetTestDomain(), mono_get_byte_class(), 3);
    for (int i = 0; i < 3; ++i)
        mono_array_set(bytes, uint8_t, i, uint8_t(i * 100));
    std::optional<PlatformValue> value;
    ASSERT_TRUE(PlatformObjectFromManaged(reinterpret_cast<MonoObject*>(bytes), value));
    ASSERT_TRUE(value && value->As<PlatformData>());
    EXPECT_EQ(*value->As<PlatformData>(), (PlatformData{0, 100, 200}));

    ASSERT_TRUE(PlatformObjectFromManaged(New("System.Collections", "ArrayList"), value));
    ASSERT_TRUE(value && value->As<PlatformArray>());
    EXPECT_TRUE(value->As<PlatformArray>()->empty());

    // A list that starts with a byte is data, so everything after it must be a byte too.
    MonoObject* mixed = New("System.Collections", "ArrayList");
    void* first[] = {Box(mono_get_byte_class(), uint8_t(7))};
    void* then[] = {Text("x")};
    Call(mixed, "Add", first, 1);
    Call(mixed, "Add", then, 1);
    EXPECT_FALSE(PlatformObjectFromManaged(mixed, value));

    ASSERT_TRUE(PlatformObjectFromManaged(UtcDate(631139040000000000), value));
    ASSERT_TRUE(value && value->As<PlatformDate>());
    EXPECT_EQ(value->As<PlatformDate>()->secondsSince2001, 0.0);
    bool failed = false;
    MonoObject* back = ManagedObjectFromPlatform(*value, failed);
    ASSERT_FALSE(failed);
    EXPECT_EQ(Ticks(back), 631139040000000000);

    const struct
    {
        MonoObject* managed;
        const char* typeCode;
        int64_t integer;
        double real;
    } numbers[] = {{Box(mono_get_int32_class(), int32_t(-4)), "i", -4, -4.0},
                   {Box(mono_get_int64_class(), int64_t(1) << 40), "q", int64_t(1) << 40, 1099511627776.0},
                   {Box(mono_get_single_class(), 1.5f), "f", 1, 1.5},
                   {Box(mono_get_double_class(), -2.25), "d", -2, -2.25},
                   {Box(mono_get_boolean_class(), uint8_t(1)), "c", 1, 1.0}};
    for (const auto& n : numbers)
    {
        SCOPED_TRACE(n.typeCode);
        ASSERT_TRUE(PlatformObjectFromManaged(n.managed, value));
        ASSERT_TRUE(value && value->As<PlatformNumber>());
        EXPECT_EQ(value->As<PlatformNumber>()->typeCode, n.typeCode);
        EXPECT_EQ(value->As<PlatformNumber>()->integer, n.integer);
        EXPECT_EQ(value->As<PlatformNumber>()->real, n.real);
    }

    MonoObject* table = New("System.Collections", "Hashtable");
    void* entry[] = {Text("room"), Text("hall")};
    void* empty[] = {Text("nothing"), nullptr};
    Call(table, "Add", entry, 2);
    Call(table, "Add", empty, 2);
    PlatformDictionary dictionary;
    ASSERT_TRUE(DictionaryFromManagedDictionary(table, dictionary));
    ASSERT_EQ(dictionary.size(), 1u);
    EXPECT_EQ(*dictionary[0].first.As<std::string>(), "room");
    EXPECT_EQ(*dictionary[0].second.As<std::string>(), "hall");
}
class NotificationBindingsTest : public ::testing::Test
{
protected:
    NotificationBindingsTest() : m_World("VARAV_SHELL_MANAGED_DIR", "ShellScripts", false)
    {
        RegisterShellBindings();
        Reset();
    }
    ~NotificationBindingsTest() override { Reset(); }
    static void Reset()
    {
        ResetLocalNotificationSystem();
        ResetRemoteNotificationState();
        ResetInputStoreState();
    }

    std::string Call(const char* method) { return CallStaticText(m_World.Script("Notifications"), method); }

    ScriptingTestWorld m_World;
};

TEST_F(NotificationBindingsTest, LocalNotificationFieldsDatesAndUserInfo)
{
    EXPECT_EQ("null null null True 0 0 | Door open Look True 3 False Europe/Zurich Day HebrewCalendar | null null",
              Call("FreshAndSetFields"));
    EXPECT_EQ("631139040000000000 Unspecified | 2026-12-16 11:30:15", Call("FireDates"));
    // Byte arrays cross as data and come back as lists of bytes; null values are left out.
    EXPECT_EQ("0 4 hall Int32 2 200 Byte 2", Call("UserInfoRoundTrip"));
    EXPECT_EQ("VaravException:Invalid key/value type. | VaravException:Invalid key/value type. | yes", Call("UserInfoRefused"));
    EXPECT_EQ("null 0 null", Call("DestroyTwice"));
}

TEST_F(NotificationBindingsTest, SchedulingWorksOnCopiesAndErrorsRaise)
{
    EXPECT_EQ("2 first second | 1 second | 0", Call("ScheduleAndCancel"));
    ASSERT_EQ(1u, GetPresentedLocalNotifications().size());
    EXPECT_EQ("first", GetPresentedLocalNotifications()[0].alertBody.value_or(""));
    EXPECT_EQ("NullReferenceException: | VaravException:Index out of bounds. | VaravException:Index out of bounds. | 0 0",
              Call("NullAndIndexErrors"));
}

TEST_F(NotificationBindingsTest, ReceivedNotificationsAreCopiesUntilCleared)
{
    PlatformLocalNotification local;
    local.alertBody = "Door open";
    local.userInfo = {{"room", "hall"}};
    AddLocalNotification(&local);
    AddRemoteNotification(PlatformDictionary{{"aps", PlatformDictionary{{"alert", "Alarm"}, {"badge", PlatformInt32(3)}}},
                                             {"room", "hall"}});
    AddRemoteNotification(PlatformDictionary{
        {"aps", PlatformDictionary{{"alert", PlatformDictionary{{"body", "Quiet"}, {"show-view", PlatformBool(false)}}}}}});
    EXPECT_EQ("1 Door open hall | 2 [Alarm True 3 '' 1] [Quiet False 0 '' 0] | hall | 0 0", Call("Received"));
}

TEST_F(NotificationBindingsTest, TokenAndErrorAreNullUntilTheSystemAnswers)
{
    EXPECT_EQ("null null 0", Call("Registration"));
    Call("Register");
    EXPECT_EQ("null null 5", Call("Registration"));
    SetRemoteNotificationDeviceToken({0xde, 0xad, 0x01});
    EXPECT_EQ("DE-AD-01", Call("Token"));
    SetRemoteNotificationRegistrationError(std::nullopt);
    EXPECT_EQ("System.Byte[] unknown error 5", Call("Registration"));
    // Registering again forgets the previous answers.
    Call("Register");
    EXPECT_EQ("null null 5", Call("Registration"));
    SetRemoteNotificationDeviceToken({});
    EXPECT_EQ("", Call("Token"));
    Call("Unregister");
    EXPECT_EQ("null null 0", Call("Registration"));
}
} // namespace
