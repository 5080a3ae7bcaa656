// What the managed overloads of every family hand to their internal call: the engine assembly
// runs over recording fakes registered under the real names, in a runtime of its own that no
// real call was ever registered in.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Tests/Runtime/Mono/ManagedApiDefaults/RecordingFakes.h"
#include "Tests/Runtime/Mono/Shared/ScriptingRootDomain.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

namespace
{
// Set once by the environment below and then shared by the cases of this program. The strings,
// arrays and objects made here belong to this one domain.
MonoDomain* gDomain = nullptr;
// The engine assembly's image, in which classes and method descriptions are looked up. It stays
// null until the environment has opened it.
MonoImage* gEngine = nullptr;

// Runs once around the whole test program, not once per case, so the managed statics of the engine
// assembly live on from one case to the next.
class DefaultsRuntime : public ::testing::Environment
{
public:
    void SetUp() override
    {
        gDomain = StartTestRootDomain(true);
        ASSERT_NE(gDomain, nullptr);
        // The fakes go in before any engine code has run, so the first internal call a managed
        // method makes already finds its fake.
        RegisterRecordingFakes();
        // Without the variable the path is taken from the working directory, as
        // "./Data/Managed/VaravEngine.dll".
        const char* build = std::getenv("VARAV_BUILD_DIR");
        gEngine = OpenTestAssemblyImage(gDomain, std::string(build != nullptr ? build : ".") + "/Data/Managed/VaravEngine.dll");
        ASSERT_NE(gEngine, nullptr);
    }
    // Only marks the runtime as shutting down; the domain itself is not unloaded here.
    void TearDown() override { mono_runtime_set_shutting_down(); }
};

// The variable exists for its initialiser, which hands the environment to GoogleTest before main
// starts the tests. GoogleTest owns the object from then on, so nothing here deletes it.
const auto* gRuntime = ::testing::AddGlobalTestEnvironment(new DefaultsRuntime);

// Looks a class up by its short name in the engine's namespace. A miss is a non-fatal failure and
// null is still returned, so a caller that goes on to use the class directly asserts on it first.
MonoClass* EngineClass(const char* name)
{
    MonoClass* klass = mono_class_from_name(gEngine, "VaravEngine", name);
    EXPECT_NE(klass, nullptr) << name;
    return klass;
}

// The method a description such as "Input:GetKey(VaravEngine.KeyCode)" names, run on the target
// (null for a static one); the managed exception's type name, or empty.
std::string Invoke(const char* description, MonoObject* target, void** args, MonoObject** result = nullptr)
{
    // Arguments follow Mono's invoke convention: a value type goes in as the address of its value,
    // a reference type as the object pointer itself. That is why the cases write &code for an int
    // but pass a string without the ampersand.
    return InvokeInImage(gEngine, description, target, args, result);
}

// Allocates the object and runs its parameterless constructor. Internal calls made by that
// constructor are recorded like any others, which is why cases clear the record after building
// their objects and before the call they look at.
MonoObject* NewEngineObject(const char* className)
{
    MonoObject* object = mono_object_new(gDomain, EngineClass(className));
    mono_runtime_object_init(object);
    return object;
}

// Gives every case an empty record and default scripted answers. The two clip slots of the
// override controller and the managed statics are outside this reset, so a case that depends on
// them has to set them itself.
class ManagedApiDefaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordedCalls().clear();
        Scripted() = ScriptedResults();
    }
};

// Both location classes fill in 10 metres for the accuracy and the update distance they leave out.
TEST_F(ManagedApiDefaults, LocationStartFillsTenMetresForWhatIsLeftOut)
{
    MonoObject* service = NewEngineObject("LocationService");
    float accuracy = 100.0f;
    float fifty = 50.0f;
    // The explicit distance of 0 matters: if a form took zero to mean "left out", the recorded
    // word would be that of 10 metres instead of 0.
    float both[] = {25.5f, 0.0f};
    const struct
    {
        const char* method;
        MonoObject* target;
        std::vector<void*> args;
        const char* call;
        // The expected words are the bit patterns of the floats: 0x41200000 is 10, 0x42C80000 is
        // 100 and 0x42480000 is 50. Comparing bits leaves no room for rounding.
        uint64_t accuracyBits, distanceBits;
    } cases[] = {
        {"LocationService:Start()", service, {}, "VaravEngine.LocationService::Start", 0x41200000, 0x41200000},
        {"LocationService:Start(single)", service, {&accuracy}, "VaravEngine.LocationService::Start", 0x42C80000, 0x41200000},
        {"LocationService:Start(single,single)", service, {&both[0], &both[1]}, "VaravEngine.LocationService::Start", FloatBits(25.5f), 0},
        {"iPhoneSettings:StartLocationServiceUpdates()", nullptr, {}, "VaravEngine.iPhoneSettings::StartLocationServiceUpdates",
         0x41200000, 0x41200000},
        {"iPhoneSettings:StartLocationServiceUpdates(single)", nullptr, {&fifty},
         "VaravEngine.iPhoneSettings::StartLocationServiceUpdates", 0x42480000, 0x41200000},
        {"iPhoneSettings:StartLocationServiceUpdates(single,single)", nullptr, {&both[0], &both[1]},
         "VaravEngine.iPhoneSettings::StartLocationServiceUpdates", FloatBits(25.5f), 0},
    };
    // Every row has to produce a single call with both values, whichever of them the overload was
    // given.
    for (const auto& c : cases)
    {
        RecordedCalls().clear();
        // The row is const, while Invoke takes a plain void**, so the pointers are copied into a
        // local vector first. An empty vector serves the forms without parameters.
        std::vector<void*> args = c.args;
        EXPECT_EQ(Invoke(c.method, c.target, args.data()), "") << c.method;
        // A fatal check, because the next lines index the first entry and there would be none if
        // no call had been made.
        ASSERT_EQ(RecordedCalls().size(), 1u) << c.method;
        EXPECT_EQ(RecordedCalls()[0].name, c.call);
        EXPECT_EQ(RecordedCalls()[0].arguments, (std::vector<uint64_t>{c.accuracyBits, c.distanceBits})) << c.method;
    }
}

// Each key-code overload hands its code on as the int, unchecked (the range check is native), and
// answers what the call answered; the name overloads hand the name on unchanged.
TEST_F(ManagedApiDefaults, KeyOverloadsPassTheirCodeOrNameToTheirFamilysCall)
{
    // Pairs each enum overload with the int call it should reach. The three names are close to
    // each other, so the call's name is compared as well as its argument.
    const struct
    {
        const char* method;
        const char* call;
    } families[] = {
        {"Input:GetKey(VaravEngine.KeyCode)", "VaravEngine.Input::GetKeyInt"},
        {"Input:GetKeyDown(VaravEngine.KeyCode)", "VaravEngine.Input::GetKeyDownInt"},
        {"Input:GetKeyUp(VaravEngine.KeyCode)", "VaravEngine.Input::GetKeyUpInt"},
    };
    for (const auto& family : families)
        for (int code : {0, 97, 323, 569, 570, -1})
            for (bool answer : {true, false})
            {
                RecordedCalls().clear();
                // Both answers are tried, so a form that returned a constant would fail in one of
                // the two rounds.
                Scripted().boolean = answer;
                void* args[] = {&code};
                MonoObject* result = nullptr;
                ASSERT_EQ(Invoke(family.method, nullptr, args, &result), "") << family.method;
                ASSERT_EQ(RecordedCalls().size(), 1u) << family.method;
                EXPECT_EQ(RecordedCalls()[0].name, family.call);
                // The code is widened through uint32_t, so it isn't sign-extended: -1 is expected
                // as 0xFFFFFFFF in the 64-bit word, not as sixty-four set bits.
                EXPECT_EQ(RecordedCalls()[0].arguments, std::vector<uint64_t>{static_cast<uint32_t>(code)}) << family.method;
                // A bool result comes back boxed. Unboxing gives the address of its one byte,
                // which is compared as zero or non-zero.
                EXPECT_EQ(*static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0, answer) << family.method << " " << code;
            }

    // The string overloads reach calls of their own and are matched by text. Their boolean answer
    // is not looked at here.
    const struct
    {
        const char* method;
        const char* call;
    } named[] = {
        {"Input:GetKey(string)", "VaravEngine.Input::GetKeyString"},
        {"Input:GetKeyDown(string)", "VaravEngine.Input::GetKeyDownString"},
        {"Input:GetKeyUp(string)", "VaravEngine.Input::GetKeyUpString"},
    };
    for (const auto& family : named)
    {
        RecordedCalls().clear();
        // The string object goes into the array itself, not its address, because it is a reference
        // type.
        void* args[] = {mono_string_new(gDomain, "left shift")};
        ASSERT_EQ(Invoke(family.method, nullptr, args), "") << family.method;
        ASSERT_EQ(RecordedCalls().size(), 1u) << family.method;
        EXPECT_EQ(RecordedCalls()[0].name, family.call);
        EXPECT_EQ(RecordedCalls()[0].text, "left shift");
    }
}

// The cached gyroscope asks for the main index once and passes it to every call; any other
// gyroscope passes its own.
TEST_F(ManagedApiDefaults, GyroscopesPassTheirIndexToEveryCall)
{
    // The cache is a static of the engine assembly, which outlives the case: emptied, so that the
    // first ask here is the first the assembly sees whatever ran before.
    MonoClass* input = EngineClass("Input");
    // Found by its private name, so renaming the managed field makes the assertion below fail
    // rather than leaving a stale cache unnoticed.
    MonoClassField* cache = mono_class_get_field_from_name(input, "m_MainGyro");
    ASSERT_NE(cache, nullptr);
    // For a reference field Mono takes the object pointer itself as the value, so nullptr here
    // stores a null reference. Without this, an earlier read of the property would leave a
    // gyroscope behind and the index call expected below would not happen.
    mono_field_static_set_value(mono_class_vtable(gDomain, input), cache, nullptr);
    // The main index the fake will answer. It differs from the 7 used for the second gyroscope, so
    // the two can't be mixed up in the recorded words.
    Scripted().integer = 5;
    Scripted().single = 0.25f;
    MonoObject* cached = nullptr;
    ASSERT_EQ(Invoke("Input:get_gyroscope()", nullptr, nullptr, &cached), "");
    ASSERT_NE(cached, nullptr);
    MonoObject* again = nullptr;
    ASSERT_EQ(Invoke("Input:get_gyroscope()", nullptr, nullptr, &again), "");
    EXPECT_EQ(again, cached);
    // Two reads of the property but one recorded call: the second read was served from the cache
    // without asking for the index again.
    ASSERT_EQ(RecordedCalls().size(), 1u);
    EXPECT_EQ(RecordedCalls()[0].name, "VaravEngine.Input::mainGyroIndex_Internal");

    // Allocated without running a constructor, because the one wanted takes the index and is
    // invoked by name just below.
    MonoObject* other = mono_object_new(gDomain, EngineClass("Gyroscope"));
    int index = 7;
    void* ctorArgs[] = {&index};
    ASSERT_EQ(Invoke("Gyroscope:.ctor(int)", other, ctorArgs), "");

    MonoBoolean on = 1;
    float interval = 0.5f;
    void* enabledArgs[] = {&on};
    void* intervalArgs[] = {&interval};
    // Getters take no arguments and expect the index alone; the two setters expect their value
    // after it.
    const struct
    {
        const char* method;
        void** args;
        const char* call;
        // Filled only for the setters: 1 for the enabled flag and 0x3F000000, the bits of 0.5, for
        // the interval.
        std::vector<uint64_t> passed; // after the index
    } members[] = {
        {"Gyroscope:get_rotationRate()", nullptr, "VaravEngine.Gyroscope::rotationRate_Internal", {}},
        {"Gyroscope:get_rotationRateUnbiased()", nullptr, "VaravEngine.Gyroscope::rotationRateUnbiased_Internal", {}},
        {"Gyroscope:get_gravity()", nullptr, "VaravEngine.Gyroscope::gravity_Internal", {}},
        {"Gyroscope:get_userAcceleration()", nullptr, "VaravEngine.Gyroscope::userAcceleration_Internal", {}},
        {"Gyroscope:get_attitude()", nullptr, "VaravEngine.Gyroscope::attitude_Internal", {}},
        {"Gyroscope:get_enabled()", nullptr, "VaravEngine.Gyroscope::getEnabled_Internal", {}},
        {"Gyroscope:set_enabled(bool)", enabledArgs, "VaravEngine.Gyroscope::setEnabled_Internal", {1}},
        {"Gyroscope:get_updateInterval()", nullptr, "VaravEngine.Gyroscope::getUpdateInterval_Internal", {}},
        {"Gyroscope:set_updateInterval(single)", intervalArgs, "VaravEngine.Gyroscope::setUpdateInterval_Internal", {0x3F000000}},
    };
    // Nine members on two gyroscopes make eighteen rounds. The cached one must pass 5 and the
    // other 7, in every one of them.
    for (const auto& [gyroscope, expectedIndex] : {std::pair{cached, 5u}, std::pair{other, 7u}})
        for (const auto& member : members)
        {
            RecordedCalls().clear();
            MonoObject* result = nullptr;
            ASSERT_EQ(Invoke(member.method, gyroscope, member.args, &result), "") << member.method;
            ASSERT_EQ(RecordedCalls().size(), 1u) << member.method;
            EXPECT_EQ(RecordedCalls()[0].name, member.call);
            // The expected words begin with the index and go on with the member's own. Setting the
            // interval on the second gyroscope, for instance, should record {7, 0x3F000000}.
            std::vector<uint64_t> expected{expectedIndex};
            expected.insert(expected.end(), member.passed.begin(), member.passed.end());
            EXPECT_EQ(RecordedCalls()[0].arguments, expected) << member.method;
        }

    // Struct results come back whole through the call's result buffer.
    MonoObject* attitude = nullptr;
    // The scripted float is still 0.25 from the start of the case, and the check expects it in
    // each of the four components.
    ASSERT_EQ(Invoke("Gyroscope:get_attitude()", other, nullptr, &attitude), "");
    float components[4];
    // The boxed quaternion's payload is copied out as raw memory, sixteen bytes, so that no struct
    // type for it is needed here.
    std::memcpy(components, mono_object_unbox(attitude), sizeof(components));
    for (float c : components)
        EXPECT_EQ(c, 0.25f);
}

// The dictionary exists from the class's start: a control asking for state before any GUI pass
// gets an entry, and asking again with the same type gets the same object.
TEST_F(ManagedApiDefaults, TheControlStateCacheHoldsItsDictionaryFromStart)
{
    MonoClass* cache = EngineClass("GUIControlStateCache");
    ASSERT_NE(cache, nullptr);
    // The managed System.Type object for System.Object, the simplest type a state can be made of.
    // The method takes it as an ordinary reference argument.
    MonoReflectionType* objectType = mono_type_get_object(gDomain, mono_class_get_type(mono_get_object_class()));
    int id = 41;
    void* args[] = {objectType, &id};
    MonoObject* first = nullptr;
    ASSERT_EQ(Invoke("GUIControlStateCache:GetOrCreateStateObject(System.Type,int)", nullptr, args, &first), "");
    ASSERT_NE(first, nullptr);

    // Looks at the static field itself, to show that the entry went into the dictionary the class
    // holds and not into some other store.
    MonoClassField* field = mono_class_get_field_from_name(cache, "stateObjects");
    ASSERT_NE(field, nullptr);
    MonoObject* dictionary = nullptr;
    // Reading a reference field copies the pointer out, so the address of the local is passed
    // here, unlike when such a field is set.
    mono_field_static_get_value(mono_class_vtable(gDomain, cache), field, &dictionary);
    ASSERT_NE(dictionary, nullptr);
    MonoProperty* count = mono_class_get_property_from_name(mono_object_get_class(dictionary), "Count");
    MonoObject* entries = mono_property_get_value(count, dictionary, nullptr, nullptr);
    // Exactly one entry, which relies on no earlier case in this process having asked the cache
    // for a state: the dictionary is static and is not emptied between cases.
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(entries)), 1);

    MonoObject* second = nullptr;
    // The same id and type again. Object identity is compared, so an equal but newly made object
    // would not pass.
    ASSERT_EQ(Invoke("GUIControlStateCache:GetOrCreateStateObject(System.Type,int)", nullptr, args, &second), "");
    EXPECT_EQ(second, first);
    MonoObject* queried = nullptr;
    // The query form must find the object the first call created, under the same type and id.
    ASSERT_EQ(Invoke("GUIControlStateCache:QueryStateObject(System.Type,int)", nullptr, args, &queried), "");
    EXPECT_EQ(queried, first);
}

// Every Open form of both keyboard classes packs the same record: what it is given, and for what
// it leaves out type 0, autocorrection on, the other flags off and an empty placeholder. The
// values given are none of the defaults, so a form that drops one of them shows.
TEST_F(ManagedApiDefaults, KeyboardOpenFormsPackTheirRecordWithDefaultsForWhatIsLeftOut)
{
    MonoString* text = mono_string_new(gDomain, "t");
    MonoString* placeholder = mono_string_new(gDomain, "p");
    int type = 3;
    MonoBoolean off = 0, on = 1;
    // One array serves all the forms. Mono reads as many entries as the method has parameters, so
    // a form with three parameters sees the text, the type and the first flag and ignores the
    // rest.
    void* given[] = {text, &type, &off, &on, &on, &on, placeholder};
    // Each row is a number of leading arguments with the record it should give: the type, then the
    // four flags. With two arguments the type is 3 and the first flag falls back to 1; with three,
    // the given 0 replaces that default.
    const struct
    {
        int count;
        std::vector<uint64_t> record;
        // The text and the placeholder joined by a bar, so "t|" means that the placeholder was
        // empty.
        const char* texts;
    } forms[] = {
        {7, {3, 0, 1, 1, 1}, "t|p"},
        {6, {3, 0, 1, 1, 1}, "t|"},
        {5, {3, 0, 1, 1, 0}, "t|"},
        {4, {3, 0, 1, 0, 0}, "t|"},
        {3, {3, 0, 0, 0, 0}, "t|"},
        {2, {3, 1, 0, 0, 0}, "t|"},
        {1, {0, 1, 0, 0, 0}, "t|"},
    };
    // The two classes differ in the name of their enum type and in the call they reach; the
    // records expected of them are the same.
    const struct
    {
        const char* klass;
        const char* type;
        const char* call;
    } classes[] = {
        {"TouchScreenKeyboard", "VaravEngine.TouchScreenKeyboardType",
         "VaravEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper"},
        {"iPhoneKeyboard", "VaravEngine.iPhoneKeyboardType", "VaravEngine.iPhoneKeyboard::iPhoneKeyboard_InternalConstructorHelper"},
    };
    // The null in second place stands for the keyboard type, whose name depends on the class and
    // is filled in when the description is built.
    const char* parameters[] = {"string", nullptr, "bool", "bool", "bool", "bool", "string"};
    for (const auto& klass : classes)
        for (const auto& form : forms)
        {
            // Spells out the overload to look for. For the first class and a count of 3 this gives
            // "TouchScreenKeyboard:Open(string,VaravEngine.TouchScreenKeyboardType,bool)".
            std::string description = std::string(klass.klass) + ":Open(";
            for (int i = 0; i < form.count; ++i)
                description += std::string(i > 0 ? "," : "") + (parameters[i] != nullptr ? parameters[i] : klass.type);
            description += ")";
            RecordedCalls().clear();
            MonoObject* keyboard = nullptr;
            ASSERT_EQ(Invoke(description.c_str(), nullptr, given, &keyboard), "") << description;
            EXPECT_NE(keyboard, nullptr) << description;
            // A single call per form shows that the shorter forms don't make calls of their own on
            // the way to the full one.
            ASSERT_EQ(RecordedCalls().size(), 1u) << description;
            EXPECT_EQ(RecordedCalls()[0].name, klass.call);
            EXPECT_EQ(RecordedCalls()[0].arguments, form.record) << description;
            EXPECT_EQ(RecordedCalls()[0].text, form.texts) << description;
        }

    // The login panel's form, with the alert flag off.
    RecordedCalls().clear();
    // Same as the full form above except for the sixth argument, so only the last word of the
    // record changes from 1 to 0.
    void* login[] = {text, &type, &off, &on, &on, &off, placeholder};
    ASSERT_EQ(Invoke("TouchScreenKeyboard:Open(string,VaravEngine.TouchScreenKeyboardType,bool,bool,bool,bool,string)", nullptr, login), "");
    ASSERT_EQ(RecordedCalls().size(), 1u);
    EXPECT_EQ(RecordedCalls()[0].arguments, (std::vector<uint64_t>{3, 0, 1, 1, 0}));
    EXPECT_EQ(RecordedCalls()[0].text, "t|p");
}

// The type goes through the general unsigned conversion of its boxed value: a negative one
// overflows in managed code, and no native keyboard is asked for.
TEST_F(ManagedApiDefaults, AKeyboardTypeBelowZeroOverflowsBeforeAnyNativeCall)
{
    MonoString* text = mono_string_new(gDomain, "t");
    // The two-argument forms are enough to reach the conversion, since the type is the second
    // parameter.
    const char* forms[] = {"TouchScreenKeyboard:Open(string,VaravEngine.TouchScreenKeyboardType)",
                           "iPhoneKeyboard:Open(string,VaravEngine.iPhoneKeyboardType)"};
    // The value just below zero and the lowest an int can hold: the two ends of the negative
    // range.
    for (const char* form : forms)
        for (int type : {-1, INT32_MIN})
        {
            RecordedCalls().clear();
            void* args[] = {text, &type};
            // Invoke answers the exception's type name without its namespace, and it is compared
            // as such.
            EXPECT_EQ(Invoke(form, nullptr, args), "OverflowException") << form << " " << type;
            EXPECT_TRUE(RecordedCalls().empty()) << form << " " << type;
        }
}

// Short movie forms pass control mode 0 and scaling mode 1 for what they leave out, and the
// handheld's path-only form opaque black; the colour goes on channel by channel.
TEST_F(ManagedApiDefaults, MovieFormsPassTheColourAndTheModesTheyLeaveOut)
{
    MonoString* path = mono_string_new(gDomain, "intro.mp4");
    // Two channels lie outside 0 to 1 on purpose. They must arrive as they are, which shows that
    // the managed side does not clamp a colour.
    float colour[4] = {0.25f, 0.5f, -1.0f, 2.0f};
    int control = 2, scaling = 3;
    // Shared by the forms, shortest to longest, since a form reads only as many entries as it has
    // parameters. The overloads with int and those with enum modes can both use the same two
    // addresses, an enum being passed as its underlying int.
    void* given[] = {path, colour, &control, &scaling};
    // Red, green and blue 0 and alpha 1.0, whose bits are 0x3F800000.
    const std::vector<uint64_t> black = {0, 0, 0, 0x3F800000};
    std::vector<uint64_t> coloured;
    for (float channel : colour)
        coloured.push_back(FloatBits(channel));
    // Takes the channels by value, so appending the two modes changes a copy and leaves the black
    // and the given colour ready for the next row.
    auto with = [](std::vector<uint64_t> channels, uint64_t controlMode, uint64_t scalingMode) {
        channels.push_back(controlMode);
        channels.push_back(scalingMode);
        return channels;
    };
    // Forms that leave out the control mode expect 0 and those that leave out the scaling mode
    // expect 1. The given modes are 2 and 3, so a default used in place of a given value shows at
    // once.
    const struct
    {
        const char* method;
        const char* call;
        std::vector<uint64_t> passed;
    } cases[] = {
        {"Handheld:PlayFullScreenMovie(string)", "VaravEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie", with(black, 0, 1)},
        {"Handheld:PlayFullScreenMovie(string,VaravEngine.Color)", "VaravEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie",
         with(coloured, 0, 1)},
        {"Handheld:PlayFullScreenMovie(string,VaravEngine.Color,VaravEngine.FullScreenMovieControlMode)",
         "VaravEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie", with(coloured, 2, 1)},
        {"Handheld:PlayFullScreenMovie(string,VaravEngine.Color,VaravEngine.FullScreenMovieControlMode,VaravEngine."
         "FullScreenMovieScalingMode)",
         "VaravEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie", with(coloured, 2, 3)},
        {"iPhoneUtils:PlayMovie(string,VaravEngine.Color)", "VaravEngine.iPhoneUtils::INTERNAL_CALL_PlayMovie", with(coloured, 0, 1)},
        {"iPhoneUtils:PlayMovie(string,VaravEngine.Color,int)", "VaravEngine.iPhoneUtils::INTERNAL_CALL_PlayMovie", with(coloured, 2, 1)},
        {"iPhoneUtils:PlayMovie(string,VaravEngine.Color,int,int)", "VaravEngine.iPhoneUtils::INTERNAL_CALL_PlayMovie",
         with(coloured, 2, 3)},
        {"iPhoneUtils:PlayMovie(string,VaravEngine.Color,VaravEngine.FullScreenMovieControlMode,VaravEngine."
         "FullScreenMovieScalingMode)",
         "VaravEngine.iPhoneUtils::INTERNAL_CALL_PlayMovie", with(coloured, 2, 3)},
        {"iPhoneUtils:PlayMovieURL(string,VaravEngine.Color)", "VaravEngine.iPhoneUtils::INTERNAL_CALL_PlayMovieURL",
         with(coloured, 0, 1)},
        {"iPhoneUtils:PlayMovieURL(string,VaravEngine.Color,int)", "VaravEngine.iPhoneUtils::INTERNAL_CALL_PlayMovieURL",
         with(coloured, 2, 1)},
        {"iPhoneUtils:PlayMovieURL(string,VaravEngine.Color,int,int)", "VaravEngine.iPhoneUtils::INTERNAL_CALL_PlayMovieURL",
         with(coloured, 2, 3)},
        {"iPhoneUtils:PlayMovieURL(string,VaravEngine.Color,VaravEngine.FullScreenMovieControlMode,VaravEngine."
         "FullScreenMovieScalingMode)",
         "VaravEngine.iPhoneUtils::INTERNAL_CALL_PlayMovieURL", with(coloured, 2, 3)},
    };
    for (const auto& c : cases)
        for (bool answer : {true, false})
        {
            RecordedCalls().clear();
            Scripted().boolean = answer;
            MonoObject* result = nullptr;
            ASSERT_EQ(Invoke(c.method, nullptr, given, &result), "") << c.method;
            ASSERT_EQ(RecordedCalls().size(), 1u) << c.method;
            EXPECT_EQ(RecordedCalls()[0].name, c.call) << c.method;
            EXPECT_EQ(RecordedCalls()[0].arguments, c.passed) << c.method;
            EXPECT_EQ(RecordedCalls()[0].text, "intro.mp4") << c.method;
            // Only the Handheld forms have their result unboxed and compared. The nine characters
            // include the colon, so the class name has to match in full.
            if (std::strncmp(c.method, "Handheld:", 9) == 0)
            {
                EXPECT_EQ(*static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0, answer) << c.method;
            }
        }
}

// Four styles, with -1 among them, must each reach the native call unaltered. The negative one is
// expected as the 32-bit word 0xFFFFFFFF, so no range check may stop it in managed code.
TEST_F(ManagedApiDefaults, TheIndicatorStyleGoesOnAsItsInt)
{
    for (int style : {-1, 0, 1, 2})
    {
        RecordedCalls().clear();
        void* args[] = {&style};
        ASSERT_EQ(Invoke("Handheld:SetActivityIndicatorStyle(VaravEngine.ActivityIndicatorStyle)", nullptr, args), "") << style;
        ASSERT_EQ(RecordedCalls().size(), 1u) << style;
        EXPECT_EQ(RecordedCalls()[0].name, "VaravEngine.Handheld::SetActivityIndicatorStyleImpl");
        EXPECT_EQ(RecordedCalls()[0].arguments, std::vector<uint64_t>{static_cast<uint32_t>(style)}) << style;
    }
}

// A form draws its boundary from the engine's generator, one (48, 110) draw per byte, and moves
// each draw past the punctuation between the digits and the letters: the ends of each run of
// draws land on the ends of the runs of characters.
TEST_F(ManagedApiDefaults, FormBoundaryMapsEveryDrawOntoALetterOrDigit)
{
    MonoClass* form = EngineClass("WWWPostForm");
    ASSERT_NE(form, nullptr);
    // The boundary is a private field, so it is read straight from the object and not through the
    // request the form would build.
    MonoClassField* boundaryField = mono_class_get_field_from_name(form, "boundary");
    ASSERT_NE(boundaryField, nullptr);
    // The first and last draw of the three runs. Draws 48 to 57 stay as they are, 58 to 83 move up
    // by 7 (58 becomes 65, 'A') and 84 to 109 by 13 (84 becomes 97, 'a'). An offset wrong by one
    // shows at either end.
    const struct
    {
        int32_t draw;
        char character;
    } cases[] = {{48, '0'}, {57, '9'}, {58, 'A'}, {83, 'Z'}, {84, 'a'}, {109, 'z'}};
    for (const auto& c : cases)
    {
        RecordedCalls().clear();
        // Has to be set before the object is made, because the draws happen in the form's
        // constructor.
        Scripted().integer = c.draw;
        MonoObject* object = NewEngineObject("WWWPostForm");
        MonoArray* boundary = nullptr;
        mono_field_get_value(object, boundaryField, &boundary);
        ASSERT_NE(boundary, nullptr);
        ASSERT_EQ(mono_array_length(boundary), 40u) << c.draw;
        // The fake answers the same draw each time, so all forty bytes must be the same character.
        for (uintptr_t i = 0; i < 40; i++)
            EXPECT_EQ(mono_array_get(boundary, char, i), c.character) << "draw " << c.draw << " byte " << i;
        // Forty draws for forty bytes: nothing is drawn again or thrown away.
        ASSERT_EQ(RecordedCalls().size(), 40u) << c.draw;
        for (const RecordedCall& call : RecordedCalls())
        {
            EXPECT_EQ(call.name, "VaravEngine.Random::RandomRangeInt");
            // The range is compared as well as the count. From 48 up to but not including 110
            // there are 62 values, one for each of the 10 digits and 52 letters.
            EXPECT_EQ(call.arguments, (std::vector<uint64_t>{48, 110})) << c.draw;
        }
    }
}
// The animation component's overloads fill in a fade of 0.3 s (0x3E99999A), a target weight of 1,
// queue mode 0, play mode 0 and the whole clip; the older play mode goes on as its number.
TEST_F(ManagedApiDefaults, AnimationOverloadsFillInTheirDefaults)
{
    MonoObject* animation = NewEngineObject("Animation");
    MonoObject* state = NewEngineObject("AnimationState");
    MonoString* walk = mono_string_new(gDomain, "Walk");
    // Fade and weight differ from the defaults 0.3 and 1, so a form that ignored its argument
    // would record another word.
    float fade = 0.5f;
    float weight = 0.25f;
    int32_t queue = 1;
    int32_t first = 3;
    int32_t last = 9;
    // The older play mode has an overload with and one without a clip name. They are given 1 and
    // 2, so that each row has its own number to pass on.
    int32_t queuedOlder = 1;
    int32_t mixOlder = 2;
    // The bits of the nearest float to 0.3. Written as a constant, it pins down the exact default
    // and not merely a value close to it.
    const uint64_t kFade = 0x3E99999A;
    const uint64_t kOne = 0x3F800000;
    // The name is left out of the expected words and compared as text further down. In the AddClip
    // rows that leave out the frames, 0x80000000 and 0x7FFFFFFF are the lowest and highest int,
    // which is how the whole clip is asked for.
    const struct
    {
        const char* method;
        MonoObject* target;
        std::vector<void*> args;
        const char* call;
        std::vector<uint64_t> arguments;
    } cases[] = {
        {"Animation:CrossFade(string)", animation, {walk}, "VaravEngine.Animation::CrossFade", {kFade, 0}},
        {"Animation:CrossFade(string,single)", animation, {walk, &fade}, "VaravEngine.Animation::CrossFade", {FloatBits(0.5f), 0}},
        {"Animation:Blend(string)", animation, {walk}, "VaravEngine.Animation::Blend", {kOne, kFade}},
        {"Animation:Blend(string,single)", animation, {walk, &weight}, "VaravEngine.Animation::Blend", {FloatBits(0.25f), kFade}},
        {"Animation:CrossFadeQueued(string)", animation, {walk}, "VaravEngine.Animation::CrossFadeQueued", {kFade, 0, 0}},
        {"Animation:CrossFadeQueued(string,single)", animation, {walk, &fade}, "VaravEngine.Animation::CrossFadeQueued",
         {FloatBits(0.5f), 0, 0}},
        {"Animation:CrossFadeQueued(string,single,VaravEngine.QueueMode)", animation, {walk, &fade, &queue},
         "VaravEngine.Animation::CrossFadeQueued", {FloatBits(0.5f), 1, 0}},
        {"Animation:PlayQueued(string)", animation, {walk}, "VaravEngine.Animation::PlayQueued", {0, 0}},
        {"Animation:PlayQueued(string,VaravEngine.QueueMode)", animation, {walk, &queue}, "VaravEngine.Animation::PlayQueued", {1, 0}},
        {"Animation:Play()", animation, {}, "VaravEngine.Animation::PlayDefaultAnimation", {0}},
        {"Animation:Play(VaravEngine.LegacyPlayMode)", animation, {&queuedOlder}, "VaravEngine.Animation::PlayDefaultAnimation", {1}},
        {"Animation:Play(string)", animation, {walk}, "VaravEngine.Animation::Play", {0}},
        {"Animation:Play(string,VaravEngine.LegacyPlayMode)", animation, {walk, &mixOlder}, "VaravEngine.Animation::Play", {2}},
        {"Animation:AddClip(VaravEngine.AnimationClip,string)", animation, {nullptr, walk}, "VaravEngine.Animation::AddClip",
         {0x80000000u, 0x7FFFFFFFu, 0}},
        {"Animation:AddClip(VaravEngine.AnimationClip,string,int,int)", animation, {nullptr, walk, &first, &last},
         "VaravEngine.Animation::AddClip", {3, 9, 0}},
        {"AnimationState:AddMixingTransform(VaravEngine.Transform)", state, {nullptr}, "VaravEngine.AnimationState::AddMixingTransform", {1}},
    };
    for (const auto& c : cases)
    {
        RecordedCalls().clear();
        std::vector<void*> args = c.args;
        EXPECT_EQ(Invoke(c.method, c.target, args.data()), "") << c.method;
        ASSERT_EQ(RecordedCalls().size(), 1u) << c.method;
        EXPECT_EQ(RecordedCalls()[0].name, c.call) << c.method;
        EXPECT_EQ(RecordedCalls()[0].arguments, c.arguments) << c.method;
        // These two calls carry no clip name: the first takes a transform, the second plays the
        // component's default clip. For the remaining rows the name must have come through.
        if (RecordedCalls()[0].name != "VaravEngine.AnimationState::AddMixingTransform" &&
            RecordedCalls()[0].name != "VaravEngine.Animation::PlayDefaultAnimation")
        {
            EXPECT_EQ(RecordedCalls()[0].text, "Walk") << c.method;
        }
    }
}

// A key goes by reference as its four floats; the two shapes hand the constructor their keys,
// the line's slope computed in script.
TEST_F(ManagedApiDefaults, CurveFormsHandOnTheirKeys)
{
    // Cleared before the object is made, because here the constructor's own call is what is looked
    // at.
    RecordedCalls().clear();
    MonoObject* curve = NewEngineObject("AnimationCurve");
    ASSERT_EQ(RecordedCalls().size(), 1u);
    EXPECT_EQ(RecordedCalls()[0].name, "VaravEngine.AnimationCurve::Init");
    // The parameterless constructor hands over no key array, which the fake writes down as
    // "<null>".
    EXPECT_EQ(RecordedCalls()[0].text, "<null>");

    float key[] = {1.0f, 2.0f, 3.0f, 4.0f};
    int32_t index = 2;
    // The line runs from (1, 0) to (3, 1), so its slope is (1 - 0) / (3 - 1) = 0.5, a number that
    // floats hold exactly.
    float t0 = 1.0f, v0 = 0.0f, t1 = 3.0f, v1 = 1.0f;
    const std::vector<uint64_t> keyBits = {FloatBits(1.0f), FloatBits(2.0f), FloatBits(3.0f), FloatBits(4.0f)};
    // The shape rows list two keys of four floats each. For the line the slope stands on the inner
    // sides only, as the last value of the first key and the third of the second, with 0 on the
    // outer sides. The eased curve has 0 in all four of those places.
    const struct
    {
        const char* method;
        MonoObject* target;
        std::vector<void*> args;
        const char* call;
        std::vector<uint64_t> arguments;
    } cases[] = {
        {"AnimationCurve:AddKey(VaravEngine.Keyframe)", curve, {key}, "VaravEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal", keyBits},
        {"AnimationCurve:MoveKey(int,VaravEngine.Keyframe)", curve, {&index, key}, "VaravEngine.AnimationCurve::INTERNAL_CALL_MoveKey",
         {2, FloatBits(1.0f), FloatBits(2.0f), FloatBits(3.0f), FloatBits(4.0f)}},
        {"AnimationCurve:Linear(single,single,single,single)", nullptr, {&t0, &v0, &t1, &v1}, "VaravEngine.AnimationCurve::Init",
         {FloatBits(1.0f), FloatBits(0.0f), FloatBits(0.0f), FloatBits(0.5f), FloatBits(3.0f), FloatBits(1.0f), FloatBits(0.5f),
          FloatBits(0.0f)}},
        {"AnimationCurve:EaseInOut(single,single,single,single)", nullptr, {&t0, &v0, &t1, &v1}, "VaravEngine.AnimationCurve::Init",
         {FloatBits(1.0f), FloatBits(0.0f), FloatBits(0.0f), FloatBits(0.0f), FloatBits(3.0f), FloatBits(1.0f), FloatBits(0.0f),
          FloatBits(0.0f)}},
    };
    for (const auto& c : cases)
    {
        RecordedCalls().clear();
        // The key index that AddKey and MoveKey should hand back.
        Scripted().integer = 5;
        std::vector<void*> args = c.args;
        MonoObject* result = nullptr;
        EXPECT_EQ(Invoke(c.method, c.target, args.data(), &result), "") << c.method;
        ASSERT_EQ(RecordedCalls().size(), 1u) << c.method;
        EXPECT_EQ(RecordedCalls()[0].name, c.call) << c.method;
        EXPECT_EQ(RecordedCalls()[0].arguments, c.arguments) << c.method;
        // The static shapes have no target and return a curve object, which can't be unboxed as an
        // int, so only the two instance forms have their answer compared.
        if (c.target != nullptr)
        {
            EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(result)), 5) << c.method;
        }
    }
}

// Every overload of the scene queries reaches its family's call with what it was given, positive
// infinity for a distance it leaves out and every layer but layer 2 for a mask it leaves out (the
// sphere overlap alone takes every layer); rays are taken apart into origin and direction as they
// stand, spheres are capsules whose two ends are the centre, and a line is cast along its
// unnormalised span for the span's length. Whatever the call answers comes back.
TEST_F(ManagedApiDefaults, PhysicsQueriesPassWhatTheyAreGivenAndTheirDefaultsForWhatIsLeftOut)
{
    struct Vector3Arg
    {
        float x, y, z;
    };
    // The values are picked to be told apart: the direction has length 1, the capsule's top
    // differs from the origin in y alone, and the line's end lies (3, 4, 0) away from the origin.
    Vector3Arg origin{1, 2, 3}, direction{0, 0.6f, 0.8f}, top{1, 3, 3}, lineEnd{4, 6, 3};
    // A ray is an origin followed by a direction, six floats in a row, so its address can be
    // passed for the managed struct.
    struct
    {
        Vector3Arg origin, direction;
    } ray{origin, direction};
    float distance = 7, radius = 0.5f;
    int mask = 9, layer1 = 3, layer2 = 4;
    // Room for the hit record that the out parameter writes to. Its size and alignment must cover
    // the managed struct, and it is not among the expected words.
    alignas(8) unsigned char hit[64] = {};
    // Real objects are needed for the IgnoreCollision row, which compares their addresses.
    MonoObject* first = NewEngineObject("BoxCollider");
    MonoObject* second = NewEngineObject("SphereCollider");

    // Bit patterns once more: 0x7F800000 is positive infinity, and 0xFFFFFFFB is every bit but bit
    // 2, the same as -5 in a signed int.
    const uint64_t infinity = 0x7F800000, defaultMask = 0xFFFFFFFB, everyLayer = 0xFFFFFFFF;
    // Flattens vectors into three words each and then appends the remaining words, in the order in
    // which the calls take them.
    auto bits = [](std::initializer_list<Vector3Arg> vectors, std::initializer_list<uint64_t> rest) {
        std::vector<uint64_t> out;
        for (const Vector3Arg& v : vectors)
            out.insert(out.end(), {FloatBits(v.x), FloatBits(v.y), FloatBits(v.z)});
        out.insert(out.end(), rest);
        return out;
    };
    const uint64_t d7 = FloatBits(7), r = FloatBits(0.5f);
    // Eight words: origin, direction, distance and mask. The ray and the two-vector overloads
    // share this, which is how a ray is shown to be taken apart correctly.
    auto rayArgs = [&](uint64_t dist, uint64_t m) { return bits({origin, direction}, {dist, m}); };
    // Twelve words: both ends, the radius, the direction, the distance and the mask. The sphere
    // rows pass the origin as the second end, which is how they state that a sphere is a capsule
    // of no length.
    auto capsuleArgs = [&](const Vector3Arg& end, uint64_t dist, uint64_t m) {
        std::vector<uint64_t> out = bits({origin, end}, {r});
        const std::vector<uint64_t> tail = bits({direction}, {dist, m});
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    // The span (3, 4, 0) of length 5.
    auto lineArgs = [&](uint64_t m) { return bits({origin, Vector3Arg{3, 4, 0}}, {FloatBits(5), m}); };

    // A raycast without a hit record has a test call of its own, while a capsule cast without one
    // still goes through the call that fills a hit. The line and the sphere forms have no cast
    // calls of their own and are expected at these.
    const std::string test = "VaravEngine.Physics::INTERNAL_CALL_Internal_RaycastTest", rayHit = "VaravEngine.Physics::INTERNAL_CALL_Internal_Raycast",
                      capsuleHit = "VaravEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast",
                      rayAll = "VaravEngine.Physics::INTERNAL_CALL_RaycastAll", capsuleAll = "VaravEngine.Physics::INTERNAL_CALL_CapsuleCastAll";
    // The rows go through each family from its shortest form to its fullest. The given distance 7
    // and mask 9 are unlike the defaults, so a dropped or swapped argument changes the words.
    const struct
    {
        const char* method;
        std::vector<void*> args;
        std::string call;
        std::vector<uint64_t> passed;
    } cases[] = {
        {"Physics:Raycast(VaravEngine.Vector3,VaravEngine.Vector3)", {&origin, &direction}, test, rayArgs(infinity, defaultMask)},
        {"Physics:Raycast(VaravEngine.Vector3,VaravEngine.Vector3,single)", {&origin, &direction, &distance}, test, rayArgs(d7, defaultMask)},
        {"Physics:Raycast(VaravEngine.Vector3,VaravEngine.Vector3,single,int)", {&origin, &direction, &distance, &mask}, test, rayArgs(d7, 9)},
        {"Physics:Raycast(VaravEngine.Vector3,VaravEngine.Vector3,VaravEngine.RaycastHit&)", {&origin, &direction, hit}, rayHit,
         rayArgs(infinity, defaultMask)},
        {"Physics:Raycast(VaravEngine.Vector3,VaravEngine.Vector3,VaravEngine.RaycastHit&,single)", {&origin, &direction, hit, &distance},
         rayHit, rayArgs(d7, defaultMask)},
        {"Physics:Raycast(VaravEngine.Vector3,VaravEngine.Vector3,VaravEngine.RaycastHit&,single,int)",
         {&origin, &direction, hit, &distance, &mask}, rayHit, rayArgs(d7, 9)},
        {"Physics:Raycast(VaravEngine.Ray)", {&ray}, test, rayArgs(infinity, defaultMask)},
        {"Physics:Raycast(VaravEngine.Ray,single)", {&ray, &distance}, test, rayArgs(d7, defaultMask)},
        {"Physics:Raycast(VaravEngine.Ray,single,int)", {&ray, &distance, &mask}, test, rayArgs(d7, 9)},
        {"Physics:Raycast(VaravEngine.Ray,VaravEngine.RaycastHit&)", {&ray, hit}, rayHit, rayArgs(infinity, defaultMask)},
        {"Physics:Raycast(VaravEngine.Ray,VaravEngine.RaycastHit&,single)", {&ray, hit, &distance}, rayHit, rayArgs(d7, defaultMask)},
        {"Physics:Raycast(VaravEngine.Ray,VaravEngine.RaycastHit&,single,int)", {&ray, hit, &distance, &mask}, rayHit, rayArgs(d7, 9)},
        {"Physics:RaycastAll(VaravEngine.Vector3,VaravEngine.Vector3)", {&origin, &direction}, rayAll, rayArgs(infinity, defaultMask)},
        {"Physics:RaycastAll(VaravEngine.Vector3,VaravEngine.Vector3,single)", {&origin, &direction, &distance}, rayAll,
         rayArgs(d7, defaultMask)},
        {"Physics:RaycastAll(VaravEngine.Vector3,VaravEngine.Vector3,single,int)", {&origin, &direction, &distance, &mask}, rayAll,
         rayArgs(d7, 9)},
        {"Physics:RaycastAll(VaravEngine.Ray)", {&ray}, rayAll, rayArgs(infinity, defaultMask)},
        {"Physics:RaycastAll(VaravEngine.Ray,single)", {&ray, &distance}, rayAll, rayArgs(d7, defaultMask)},
        {"Physics:RaycastAll(VaravEngine.Ray,single,int)", {&ray, &distance, &mask}, rayAll, rayArgs(d7, 9)},
        {"Physics:Linecast(VaravEngine.Vector3,VaravEngine.Vector3)", {&origin, &lineEnd}, test, lineArgs(defaultMask)},
        {"Physics:Linecast(VaravEngine.Vector3,VaravEngine.Vector3,int)", {&origin, &lineEnd, &mask}, test, lineArgs(9)},
        {"Physics:Linecast(VaravEngine.Vector3,VaravEngine.Vector3,VaravEngine.RaycastHit&)", {&origin, &lineEnd, hit}, rayHit,
         lineArgs(defaultMask)},
        {"Physics:Linecast(VaravEngine.Vector3,VaravEngine.Vector3,VaravEngine.RaycastHit&,int)", {&origin, &lineEnd, hit, &mask}, rayHit,
         lineArgs(9)},
        {"Physics:OverlapSphere(VaravEngine.Vector3,single)", {&origin, &radius}, "VaravEngine.Physics::INTERNAL_CALL_OverlapSphere",
         bits({origin}, {r, everyLayer})},
        {"Physics:OverlapSphere(VaravEngine.Vector3,single,int)", {&origin, &radius, &mask}, "VaravEngine.Physics::INTERNAL_CALL_OverlapSphere",
         bits({origin}, {r, 9})},
        {"Physics:CheckSphere(VaravEngine.Vector3,single)", {&origin, &radius}, "VaravEngine.Physics::INTERNAL_CALL_CheckSphere",
         bits({origin}, {r, defaultMask})},
        {"Physics:CheckSphere(VaravEngine.Vector3,single,int)", {&origin, &radius, &mask}, "VaravEngine.Physics::INTERNAL_CALL_CheckSphere",
         bits({origin}, {r, 9})},
        {"Physics:CheckCapsule(VaravEngine.Vector3,VaravEngine.Vector3,single)", {&origin, &top, &radius},
         "VaravEngine.Physics::INTERNAL_CALL_CheckCapsule", bits({origin, top}, {r, defaultMask})},
        {"Physics:CheckCapsule(VaravEngine.Vector3,VaravEngine.Vector3,single,int)", {&origin, &top, &radius, &mask},
         "VaravEngine.Physics::INTERNAL_CALL_CheckCapsule", bits({origin, top}, {r, 9})},
        {"Physics:CapsuleCast(VaravEngine.Vector3,VaravEngine.Vector3,single,VaravEngine.Vector3)", {&origin, &top, &radius, &direction},
         capsuleHit, capsuleArgs(top, infinity, defaultMask)},
        {"Physics:CapsuleCast(VaravEngine.Vector3,VaravEngine.Vector3,single,VaravEngine.Vector3,single)",
         {&origin, &top, &radius, &direction, &distance}, capsuleHit, capsuleArgs(top, d7, defaultMask)},
        {"Physics:CapsuleCast(VaravEngine.Vector3,VaravEngine.Vector3,single,VaravEngine.Vector3,single,int)",
         {&origin, &top, &radius, &direction, &distance, &mask}, capsuleHit, capsuleArgs(top, d7, 9)},
        {"Physics:CapsuleCast(VaravEngine.Vector3,VaravEngine.Vector3,single,VaravEngine.Vector3,VaravEngine.RaycastHit&)",
         {&origin, &top, &radius, &direction, hit}, capsuleHit, capsuleArgs(top, infinity, defaultMask)},
        {"Physics:CapsuleCast(VaravEngine.Vector3,VaravEngine.Vector3,single,VaravEngine.Vector3,VaravEngine.RaycastHit&,single)",
         {&origin, &top, &radius, &direction, hit, &distance}, capsuleHit, capsuleArgs(top, d7, defaultMask)},
        {"Physics:CapsuleCast(VaravEngine.Vector3,VaravEngine.Vector3,single,VaravEngine.Vector3,VaravEngine.RaycastHit&,single,int)",
         {&origin, &top, &radius, &direction, hit, &distance, &mask}, capsuleHit, capsuleArgs(top, d7, 9)},
        {"Physics:SphereCast(VaravEngine.Vector3,single,VaravEngine.Vector3,VaravEngine.RaycastHit&)", {&origin, &radius, &direction, hit},
         capsuleHit, capsuleArgs(origin, infinity, defaultMask)},
        {"Physics:SphereCast(VaravEngine.Vector3,single,VaravEngine.Vector3,VaravEngine.RaycastHit&,single)",
         {&origin, &radius, &direction, hit, &distance}, capsuleHit, capsuleArgs(origin, d7, defaultMask)},
        {"Physics:SphereCast(VaravEngine.Vector3,single,VaravEngine.Vector3,VaravEngine.RaycastHit&,single,int)",
         {&origin, &radius, &direction, hit, &distance, &mask}, capsuleHit, capsuleArgs(origin, d7, 9)},
        {"Physics:SphereCast(VaravEngine.Ray,single)", {&ray, &radius}, capsuleHit, capsuleArgs(origin, infinity, defaultMask)},
        {"Physics:SphereCast(VaravEngine.Ray,single,single)", {&ray, &radius, &distance}, capsuleHit, capsuleArgs(origin, d7, defaultMask)},
        {"Physics:SphereCast(VaravEngine.Ray,single,single,int)", {&ray, &radius, &distance, &mask}, capsuleHit, capsuleArgs(origin, d7, 9)},
        {"Physics:SphereCast(VaravEngine.Ray,single,VaravEngine.RaycastHit&)", {&ray, &radius, hit}, capsuleHit,
         capsuleArgs(origin, infinity, defaultMask)},
        {"Physics:SphereCast(VaravEngine.Ray,single,VaravEngine.RaycastHit&,single)", {&ray, &radius, hit, &distance}, capsuleHit,
         capsuleArgs(origin, d7, defaultMask)},
        {"Physics:SphereCast(VaravEngine.Ray,single,VaravEngine.RaycastHit&,single,int)", {&ray, &radius, hit, &distance, &mask}, capsuleHit,
         capsuleArgs(origin, d7, 9)},
        {"Physics:CapsuleCastAll(VaravEngine.Vector3,VaravEngine.Vector3,single,VaravEngine.Vector3)", {&origin, &top, &radius, &direction},
         capsuleAll, capsuleArgs(top, infinity, defaultMask)},
        {"Physics:CapsuleCastAll(VaravEngine.Vector3,VaravEngine.Vector3,single,VaravEngine.Vector3,single)",
         {&origin, &top, &radius, &direction, &distance}, capsuleAll, capsuleArgs(top, d7, defaultMask)},
        {"Physics:CapsuleCastAll(VaravEngine.Vector3,VaravEngine.Vector3,single,VaravEngine.Vector3,single,int)",
         {&origin, &top, &radius, &direction, &distance, &mask}, capsuleAll, capsuleArgs(top, d7, 9)},
        {"Physics:SphereCastAll(VaravEngine.Vector3,single,VaravEngine.Vector3)", {&origin, &radius, &direction}, capsuleAll,
         capsuleArgs(origin, infinity, defaultMask)},
        {"Physics:SphereCastAll(VaravEngine.Vector3,single,VaravEngine.Vector3,single)", {&origin, &radius, &direction, &distance}, capsuleAll,
         capsuleArgs(origin, d7, defaultMask)},
        {"Physics:SphereCastAll(VaravEngine.Vector3,single,VaravEngine.Vector3,single,int)", {&origin, &radius, &direction, &distance, &mask},
         capsuleAll, capsuleArgs(origin, d7, 9)},
        {"Physics:SphereCastAll(VaravEngine.Ray,single)", {&ray, &radius}, capsuleAll, capsuleArgs(origin, infinity, defaultMask)},
        {"Physics:SphereCastAll(VaravEngine.Ray,single,single)", {&ray, &radius, &distance}, capsuleAll, capsuleArgs(origin, d7, defaultMask)},
        {"Physics:SphereCastAll(VaravEngine.Ray,single,single,int)", {&ray, &radius, &distance, &mask}, capsuleAll, capsuleArgs(origin, d7, 9)},
        {"Physics:IgnoreCollision(VaravEngine.Collider,VaravEngine.Collider)", {first, second}, "VaravEngine.Physics::IgnoreCollision",
         {reinterpret_cast<uintptr_t>(first), reinterpret_cast<uintptr_t>(second), 1}},
        {"Physics:IgnoreLayerCollision(int,int)", {&layer1, &layer2}, "VaravEngine.Physics::IgnoreLayerCollision", {3, 4, 1}},
    };
    for (const auto& c : cases)
        for (bool answer : {true, false})
        {
            RecordedCalls().clear();
            Scripted().boolean = answer;
            std::vector<void*> args = c.args;
            MonoObject* result = nullptr;
            ASSERT_EQ(Invoke(c.method, nullptr, args.data(), &result), "") << c.method;
            ASSERT_EQ(RecordedCalls().size(), 1u) << c.method;
            EXPECT_EQ(RecordedCalls()[0].name, c.call) << c.method;
            EXPECT_EQ(RecordedCalls()[0].arguments, c.passed) << c.method;
            // Some rows return an array or nothing. Asking for the class of the result first keeps
            // the boolean comparison to the forms that really box a bool.
            if (result != nullptr && mono_object_get_class(result) == mono_get_boolean_class())
            {
                EXPECT_EQ(*static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0, answer) << c.method;
            }
        }
}
// The body's force families come in four forms: a vector or three floats, with or without the mode;
// each reaches its call with the same vector and mode 0 (a force) when the mode is left out. A
// force at a position and an explosion leave out the mode, the explosion its upward lift too (0);
// a sweep without a distance goes on without end.
TEST_F(ManagedApiDefaults, BodyForcesAndSweepsPassWhatTheyAreGivenAndTheirDefaultsForWhatIsLeftOut)
{
    MonoObject* body = NewEngineObject("Rigidbody");
    // These calls are recorded with their receiver, so the body's address is the first expected
    // word of every row.
    const uint64_t self = reinterpret_cast<uintptr_t>(body);
    struct Vector3Arg
    {
        float x, y, z;
    };
    Vector3Arg force{1, 2, 3}, position{4, 5, 6};
    float x = 1, y = 2, z = 3, strength = 10, radius = 2.5f, upwards = 0.75f, distance = 7;
    // Any mode other than the default 0 would do; it shows whether the given mode is passed on.
    int impulse = 1;
    // Out buffer for the sweep's hit, aligned for the pointer-sized fields a managed struct may
    // hold.
    alignas(8) unsigned char hit[64] = {};
    // Puts the body's address in front, so that the rows below list only what follows the
    // receiver.
    auto with = [&](std::initializer_list<uint64_t> values) {
        std::vector<uint64_t> out{self};
        out.insert(out.end(), values);
        return out;
    };
    const uint64_t fx = FloatBits(1), fy = FloatBits(2), fz = FloatBits(3);
    // Holds its names as std::string because many are put together at run time; a plain pointer
    // into such a temporary would not outlive the statement.
    struct Case
    {
        std::string method;
        std::vector<void*> args;
        std::string call;
        std::vector<uint64_t> passed;
    };
    std::vector<Case> cases;
    // Four families with four forms each give sixteen rows. The vector and the three floats carry
    // the same numbers, so both ways in must record identical words.
    for (const char* family : {"AddForce", "AddRelativeForce", "AddTorque", "AddRelativeTorque"})
    {
        const std::string name = std::string("Rigidbody:") + family;
        const std::string call = std::string("VaravEngine.Rigidbody::INTERNAL_CALL_") + family;
        cases.push_back({name + "(VaravEngine.Vector3)", {&force}, call, with({fx, fy, fz, 0})});
        cases.push_back({name + "(VaravEngine.Vector3,VaravEngine.ForceMode)", {&force, &impulse}, call, with({fx, fy, fz, 1})});
        cases.push_back({name + "(single,single,single)", {&x, &y, &z}, call, with({fx, fy, fz, 0})});
        cases.push_back({name + "(single,single,single,VaravEngine.ForceMode)", {&x, &y, &z, &impulse}, call, with({fx, fy, fz, 1})});
    }
    const std::string atPosition = "VaravEngine.Rigidbody::INTERNAL_CALL_AddForceAtPosition";
    cases.push_back({"Rigidbody:AddForceAtPosition(VaravEngine.Vector3,VaravEngine.Vector3)", {&force, &position}, atPosition,
                     with({fx, fy, fz, FloatBits(4), FloatBits(5), FloatBits(6), 0})});
    cases.push_back({"Rigidbody:AddForceAtPosition(VaravEngine.Vector3,VaravEngine.Vector3,VaravEngine.ForceMode)",
                     {&force, &position, &impulse}, atPosition, with({fx, fy, fz, FloatBits(4), FloatBits(5), FloatBits(6), 1})});
    const std::string explosion = "VaravEngine.Rigidbody::INTERNAL_CALL_AddExplosionForce";
    const uint64_t p4 = FloatBits(4), p5 = FloatBits(5), p6 = FloatBits(6), s10 = FloatBits(10), r = FloatBits(2.5f), up = FloatBits(0.75f);
    // The order is strength, position, radius, upward lift and mode. The two trailing zeros of the
    // short form are the lift as the float 0 and the mode as the int 0, which have the same bits.
    cases.push_back({"Rigidbody:AddExplosionForce(single,VaravEngine.Vector3,single)", {&strength, &position, &radius}, explosion,
                     with({s10, p4, p5, p6, r, 0, 0})});
    cases.push_back({"Rigidbody:AddExplosionForce(single,VaravEngine.Vector3,single,single)", {&strength, &position, &radius, &upwards},
                     explosion, with({s10, p4, p5, p6, r, up, 0})});
    cases.push_back({"Rigidbody:AddExplosionForce(single,VaravEngine.Vector3,single,single,VaravEngine.ForceMode)",
                     {&strength, &position, &radius, &upwards, &impulse}, explosion, with({s10, p4, p5, p6, r, up, 1})});
    const std::string sweep = "VaravEngine.Rigidbody::INTERNAL_CALL_SweepTest", sweepAll = "VaravEngine.Rigidbody::INTERNAL_CALL_SweepTestAll";
    // With no distance given, 0x7F800000, positive infinity, goes in its place. The hit buffer is
    // passed but doesn't appear in the words.
    cases.push_back({"Rigidbody:SweepTest(VaravEngine.Vector3,VaravEngine.RaycastHit&)", {&force, hit}, sweep, with({fx, fy, fz, 0x7F800000})});
    cases.push_back({"Rigidbody:SweepTest(VaravEngine.Vector3,VaravEngine.RaycastHit&,single)", {&force, hit, &distance}, sweep,
                     with({fx, fy, fz, FloatBits(7)})});
    cases.push_back({"Rigidbody:SweepTestAll(VaravEngine.Vector3)", {&force}, sweepAll, with({fx, fy, fz, 0x7F800000})});
    cases.push_back({"Rigidbody:SweepTestAll(VaravEngine.Vector3,single)", {&force, &distance}, sweepAll, with({fx, fy, fz, FloatBits(7)})});

    // Run with both scripted answers; for the sweep tests, which return a bool, the answer has to
    // come back unchanged.
    for (const Case& c : cases)
        for (bool answer : {true, false})
        {
            RecordedCalls().clear();
            Scripted().boolean = answer;
            std::vector<void*> args = c.args;
            MonoObject* result = nullptr;
            ASSERT_EQ(Invoke(c.method.c_str(), body, args.data(), &result), "") << c.method;
            ASSERT_EQ(RecordedCalls().size(), 1u) << c.method;
            EXPECT_EQ(RecordedCalls()[0].name, c.call) << c.method;
            EXPECT_EQ(RecordedCalls()[0].arguments, c.passed) << c.method;
            // Skips the force forms, which return nothing, and the All sweep, whose result is not
            // a boolean.
            if (result != nullptr && mono_object_get_class(result) == mono_get_boolean_class())
            {
                EXPECT_EQ(*static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0, answer) << c.method;
            }
        }
}
// The audio forms: Play without a delay passes 0 and with one its samples; a one-shot without a
// scale passes 1.0; the sample-array forms pass a new array of the count asked for, or the
// caller's own, with the channel and window as given.
TEST_F(ManagedApiDefaults, AudioFormsPassTheirDefaultsAndTheirArrays)
{
    MonoObject* source = NewEngineObject("AudioSource");
    MonoObject* clip = NewEngineObject("AudioClip");
    const uint64_t self = reinterpret_cast<uintptr_t>(source);
    const uint64_t clipAddress = reinterpret_cast<uintptr_t>(clip);
    // A 64-bit variable because the managed parameter is a ulong: Mono reads eight bytes from this
    // address.
    uint64_t delay = 44100;
    float scale = 0.25f;
    int32_t count = 256, channel = 1, window = 3;
    // Its length of 64 differs from the count of 256, so the recorded length tells whether the
    // caller's array or a new one reached the call.
    MonoArray* caller = mono_array_new(gDomain, mono_get_single_class(), 64);
    // An array shows up in the words as its length: 256 for the forms that make one, 64 for the
    // caller's own. The listener's methods are static, so their rows have no receiver in front.
    const struct
    {
        const char* method;
        MonoObject* target;
        std::vector<void*> args;
        const char* call;
        std::vector<uint64_t> arguments;
    } cases[] = {
        {"AudioSource:Play()", source, {}, "VaravEngine.AudioSource::Play", {self, 0}},
        {"AudioSource:Play(ulong)", source, {&delay}, "VaravEngine.AudioSource::Play", {self, 44100}},
        {"AudioSource:PlayOneShot(VaravEngine.AudioClip)", source, {clip}, "VaravEngine.AudioSource::PlayOneShot",
         {self, clipAddress, 0x3F800000}},
        {"AudioSource:PlayOneShot(VaravEngine.AudioClip,single)", source, {clip, &scale}, "VaravEngine.AudioSource::PlayOneShot",
         {self, clipAddress, FloatBits(0.25f)}},
        {"AudioSource:Pause()", source, {}, "VaravEngine.AudioSource::INTERNAL_CALL_Pause", {self}},
        {"AudioSource:GetOutputData(int,int)", source, {&count, &channel}, "VaravEngine.AudioSource::GetOutputDataHelper", {self, 256, 1}},
        {"AudioSource:GetOutputData(single[],int)", source, {caller, &channel}, "VaravEngine.AudioSource::GetOutputDataHelper", {self, 64, 1}},
        {"AudioSource:GetSpectrumData(int,int,VaravEngine.FFTWindow)", source, {&count, &channel, &window},
         "VaravEngine.AudioSource::GetSpectrumDataHelper", {self, 256, 1, 3}},
        {"AudioSource:GetSpectrumData(single[],int,VaravEngine.FFTWindow)", source, {caller, &channel, &window},
         "VaravEngine.AudioSource::GetSpectrumDataHelper", {self, 64, 1, 3}},
        {"AudioListener:GetOutputData(int,int)", nullptr, {&count, &channel}, "VaravEngine.AudioListener::GetOutputDataHelper", {256, 1}},
        {"AudioListener:GetOutputData(single[],int)", nullptr, {caller, &channel}, "VaravEngine.AudioListener::GetOutputDataHelper", {64, 1}},
        {"AudioListener:GetSpectrumData(int,int,VaravEngine.FFTWindow)", nullptr, {&count, &channel, &window},
         "VaravEngine.AudioListener::GetSpectrumDataHelper", {256, 1, 3}},
        {"AudioListener:GetSpectrumData(single[],int,VaravEngine.FFTWindow)", nullptr, {caller, &channel, &window},
         "VaravEngine.AudioListener::GetSpectrumDataHelper", {64, 1, 3}},
    };
    for (const auto& c : cases)
    {
        RecordedCalls().clear();
        std::vector<void*> args = c.args;
        MonoObject* result = nullptr;
        EXPECT_EQ(Invoke(c.method, c.target, args.data(), &result), "") << c.method;
        ASSERT_EQ(RecordedCalls().size(), 1u) << c.method;
        EXPECT_EQ(RecordedCalls()[0].name, c.call) << c.method;
        EXPECT_EQ(RecordedCalls()[0].arguments, c.arguments) << c.method;
        // The new-array forms hand back the array the engine filled.
        if (std::string(c.method).find("(int,") != std::string::npos)
        {
            ASSERT_NE(result, nullptr) << c.method;
            EXPECT_EQ(mono_array_length(reinterpret_cast<MonoArray*>(result)), 256u) << c.method;
        }
    }
    // A negative count fails in the array's making, before any call.
    RecordedCalls().clear();
    int32_t negative = -1;
    void* args[] = {&negative, &channel};
    // The exception comes from creating an array of -1 elements in managed code, so the record
    // must still be empty afterwards.
    EXPECT_EQ(Invoke("AudioSource:GetOutputData(int,int)", source, args), "OverflowException");
    EXPECT_TRUE(RecordedCalls().empty());
}

// The webcam texture's constructors ask for the default camera and zeros for what they leave
// out; playing goes through the static calls, the whole-texture reads through their fullest form.
TEST_F(ManagedApiDefaults, WebCamFormsPassTheirRequestAndDefaultsForWhatIsLeftOut)
{
    MonoString* front = mono_string_new(gDomain, "Front");
    // Three different numbers, so that width, height and frame rate can't change places unnoticed.
    int32_t w = 640, h = 480, fps = 24;
    // The request is width, height and rate, with 0 for what the constructor wasn't given; the
    // device's name is compared separately as text.
    const struct
    {
        const char* constructor;
        std::vector<void*> args;
        std::string device;
        std::vector<uint64_t> request;
    } cases[] = {
        {"WebCamTexture:.ctor()", {}, "", {0, 0, 0}},
        {"WebCamTexture:.ctor(int,int)", {&w, &h}, "", {640, 480, 0}},
        {"WebCamTexture:.ctor(int,int,int)", {&w, &h, &fps}, "", {640, 480, 24}},
        {"WebCamTexture:.ctor(string)", {front}, "Front", {0, 0, 0}},
        {"WebCamTexture:.ctor(string,int,int)", {front, &w, &h}, "Front", {640, 480, 0}},
        {"WebCamTexture:.ctor(string,int,int,int)", {front, &w, &h, &fps}, "Front", {640, 480, 24}},
    };
    for (const auto& c : cases)
    {
        RecordedCalls().clear();
        // Allocated without running a constructor, so that the constructor invoked below is the
        // only one to run and its creation call the only one recorded.
        MonoObject* texture = mono_object_new(gDomain, EngineClass("WebCamTexture"));
        std::vector<void*> args = c.args;
        ASSERT_EQ(Invoke(c.constructor, texture, args.data()), "") << c.constructor;
        ASSERT_EQ(RecordedCalls().size(), 1u) << c.constructor;
        EXPECT_EQ(RecordedCalls()[0].name, "VaravEngine.WebCamTexture::Internal_CreateWebCamTexture");
        // The object under construction is itself the first argument, so the expected words are
        // put together per row, after the texture exists.
        std::vector<uint64_t> expected{reinterpret_cast<uintptr_t>(texture)};
        expected.insert(expected.end(), c.request.begin(), c.request.end());
        EXPECT_EQ(RecordedCalls()[0].arguments, expected) << c.constructor;
        EXPECT_EQ(RecordedCalls()[0].text, c.device) << c.constructor;
    }

    // No constructor runs on this one. The members below only need a receiver whose address can be
    // recognised.
    MonoObject* texture = mono_object_new(gDomain, EngineClass("WebCamTexture"));
    const uint64_t self = reinterpret_cast<uintptr_t>(texture);
    // Each verb must reach the call that carries its name, with the texture as the only argument.
    for (const char* verb : {"Play", "Pause", "Stop"})
    {
        RecordedCalls().clear();
        ASSERT_EQ(Invoke((std::string("WebCamTexture:") + verb + "()").c_str(), texture, nullptr), "") << verb;
        ASSERT_EQ(RecordedCalls().size(), 1u) << verb;
        EXPECT_EQ(RecordedCalls()[0].name, std::string("VaravEngine.WebCamTexture::INTERNAL_CALL_") + verb);
        EXPECT_EQ(RecordedCalls()[0].arguments, std::vector<uint64_t>{self});
    }

    // The texture's width and height (here 96 and 97) become the block of the whole read.
    RecordedCalls().clear();
    // The height is expected as 97 though the script says 96. As the two sizes differ, a block
    // with width and height exchanged would be noticed.
    Scripted().integer = 96;
    ASSERT_EQ(Invoke("WebCamTexture:GetPixels()", texture, nullptr), "");
    // Reading the size may be recorded as well, so the case looks at the last call only and needs
    // at least one to be there.
    ASSERT_FALSE(RecordedCalls().empty());
    EXPECT_EQ(RecordedCalls().back().name, "VaravEngine.WebCamTexture::GetPixels");
    // The block starts at (0, 0) and covers the full width and height, after the receiver.
    EXPECT_EQ(RecordedCalls().back().arguments, (std::vector<uint64_t>{self, 0, 0, 96, 97}));

    RecordedCalls().clear();
    ASSERT_EQ(Invoke("WebCamTexture:GetPixels32()", texture, nullptr), "");
    ASSERT_EQ(RecordedCalls().size(), 1u);
    EXPECT_EQ(RecordedCalls()[0].name, "VaravEngine.WebCamTexture::GetPixels32");
    EXPECT_EQ(RecordedCalls()[0].arguments, (std::vector<uint64_t>{self, 0})) << "no array: the call makes one";
}

// A camera record is the name and the flags, 16 bytes in the native order; bit 0 faces the user.
TEST_F(ManagedApiDefaults, AWebCamDeviceIsFrontFacingByBitZeroOfItsFlags)
{
    MonoClass* device = EngineClass("WebCamDevice");
    uint32_t align = 0;
    // An eight-byte reference and a four-byte int make twelve bytes, rounded up to sixteen by the
    // reference's alignment.
    EXPECT_EQ(mono_class_value_size(device, &align), 16);
    MonoClassField* name = mono_class_get_field_from_name(device, "m_Name");
    MonoClassField* flags = mono_class_get_field_from_name(device, "m_Flags");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(flags, nullptr);
    // Mono counts a field's offset from the start of a boxed object, even for a struct, so the
    // object header is taken off to get the offset within the value.
    const uint32_t header = uint32_t(sizeof(MonoObject));
    EXPECT_EQ(mono_field_get_offset(name) - header, 0u);
    EXPECT_EQ(mono_field_get_offset(flags) - header, 8u);

    // The values 3 and 2 have bit 1 set as well, which must make no difference: 3 is front facing
    // and 2 is not, just like 1 and 0.
    for (const auto& c : {std::pair<int32_t, bool>{3, true}, {2, false}, {1, true}, {0, false}})
    {
        // Matches the layout checked above, name first and flags second, so that boxing copies the
        // right bytes.
        struct
        {
            MonoString* name;
            int32_t flags;
        } value = {mono_string_new(gDomain, "Cam"), c.first};
        MonoObject* boxed = mono_value_box(gDomain, device, &value);
        MonoObject* result = nullptr;
        // An instance method of a struct takes the address of the bare value as its receiver, not
        // the box. The cast is there only to fit the parameter type.
        ASSERT_EQ(Invoke("WebCamDevice:get_isFrontFacing()", static_cast<MonoObject*>(mono_object_unbox(boxed)), nullptr, &result), "");
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(*static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0, c.second) << "flags " << c.first;
    }
}

// The cursor's hotspot goes by reference, the same with no texture (back to the default cursor).
TEST_F(ManagedApiDefaults, CursorFormsHandTheHotspotOnByReference)
{
    float hotspot[2] = {2.0f, 3.0f};
    int32_t software = 1;
    // A null reference goes into the argument array as a null pointer and is expected as the word
    // 0.
    MonoObject* none = nullptr;
    // The form without a hotspot must pass (0, 0). The given hotspot (2, 3) has no zeros in it, so
    // the two rows can't be confused.
    const struct
    {
        const char* method;
        std::vector<void*> args;
        std::vector<uint64_t> passed;
    } cases[] = {
        {"Cursor:SetCursor(VaravEngine.Texture2D,VaravEngine.Vector2,VaravEngine.CursorMode)", {none, hotspot, &software},
         {0, FloatBits(2), FloatBits(3), 1}},
        {"Cursor:SetCursor(VaravEngine.Texture2D,VaravEngine.CursorMode)", {none, &software}, {0, 0, 0, 1}},
    };
    for (const auto& c : cases)
    {
        RecordedCalls().clear();
        std::vector<void*> args = c.args;
        ASSERT_EQ(Invoke(c.method, nullptr, args.data()), "") << c.method;
        ASSERT_EQ(RecordedCalls().size(), 1u) << c.method;
        EXPECT_EQ(RecordedCalls()[0].name, "VaravEngine.Cursor::INTERNAL_CALL_SetCursor");
        EXPECT_EQ(RecordedCalls()[0].arguments, c.passed) << c.method;
    }
}
// The 2D body's force families pass mode 0 where it is left out, and the polygon's short primitive
// forms scale (1, 1) and offset (0, 0).
TEST_F(ManagedApiDefaults, Body2DForcesAndPolygonPrimitivesPassTheirDefaults)
{
    // Two receivers in one case, so the body and the polygon each appear by address in their own
    // rows.
    MonoObject* body = NewEngineObject("Rigidbody2D");
    MonoObject* polygon = NewEngineObject("PolygonCollider2D");
    struct Vector2Arg
    {
        float x, y;
    };
    // The position serves twice: as the point where a force acts and as the offset of the fullest
    // primitive form.
    Vector2Arg force{1, 2}, position{4, 5}, scale{3, 0.5f};
    float torque = 6;
    int impulse = 1, sides = 3;
    const uint64_t b = reinterpret_cast<uintptr_t>(body), p = reinterpret_cast<uintptr_t>(polygon);
    const uint64_t f1 = FloatBits(1), f2 = FloatBits(2), one = FloatBits(1), zero = FloatBits(0);
    // Carries its own receiver, since the rows are spread over two classes.
    struct Case
    {
        MonoObject* self;
        std::string method;
        std::vector<void*> args;
        std::string call;
        std::vector<uint64_t> passed;
    };
    std::vector<Case> cases;
    // Two rows per family: the mode left out, expected as 0, and the mode given as 1.
    for (const char* family : {"AddForce", "AddRelativeForce"})
    {
        const std::string name = std::string("Rigidbody2D:") + family;
        const std::string call = std::string("VaravEngine.Rigidbody2D::INTERNAL_CALL_") + family;
        cases.push_back({body, name + "(VaravEngine.Vector2)", {&force}, call, {b, f1, f2, 0}});
        cases.push_back({body, name + "(VaravEngine.Vector2,VaravEngine.ForceMode2D)", {&force, &impulse}, call, {b, f1, f2, 1}});
    }
    const std::string atPosition = "VaravEngine.Rigidbody2D::INTERNAL_CALL_AddForceAtPosition";
    cases.push_back({body, "Rigidbody2D:AddForceAtPosition(VaravEngine.Vector2,VaravEngine.Vector2)", {&force, &position},
                     atPosition, {b, f1, f2, FloatBits(4), FloatBits(5), 0}});
    cases.push_back({body, "Rigidbody2D:AddForceAtPosition(VaravEngine.Vector2,VaravEngine.Vector2,VaravEngine.ForceMode2D)",
                     {&force, &position, &impulse}, atPosition, {b, f1, f2, FloatBits(4), FloatBits(5), 1}});
    // A torque in the plane is a single float, so it goes by value and reaches a call under its
    // plain name, without the prefix the vector calls have.
    cases.push_back({body, "Rigidbody2D:AddTorque(single)", {&torque}, "VaravEngine.Rigidbody2D::AddTorque", {b, FloatBits(6), 0}});
    cases.push_back({body, "Rigidbody2D:AddTorque(single,VaravEngine.ForceMode2D)", {&torque, &impulse},
                     "VaravEngine.Rigidbody2D::AddTorque", {b, FloatBits(6), 1}});
    const std::string primitive = "VaravEngine.PolygonCollider2D::INTERNAL_CALL_CreatePrimitive";
    // After the receiver and the number of sides come scale and offset, two floats each. The
    // one-argument form fills in all four, the two-argument form only the offset.
    cases.push_back({polygon, "PolygonCollider2D:CreatePrimitive(int)", {&sides}, primitive, {p, 3, one, one, zero, zero}});
    cases.push_back({polygon, "PolygonCollider2D:CreatePrimitive(int,VaravEngine.Vector2)", {&sides, &scale}, primitive,
                     {p, 3, FloatBits(3), FloatBits(0.5f), zero, zero}});
    cases.push_back({polygon, "PolygonCollider2D:CreatePrimitive(int,VaravEngine.Vector2,VaravEngine.Vector2)",
                     {&sides, &scale, &position}, primitive, {p, 3, FloatBits(3), FloatBits(0.5f), FloatBits(4), FloatBits(5)}});

    for (const Case& c : cases)
    {
        RecordedCalls().clear();
        std::vector<void*> args = c.args;
        MonoObject* result = nullptr;
        ASSERT_EQ(Invoke(c.method.c_str(), c.self, args.data(), &result), "") << c.method;
        ASSERT_EQ(RecordedCalls().size(), 1u) << c.method;
        EXPECT_EQ(RecordedCalls()[0].name, c.call) << c.method;
        EXPECT_EQ(RecordedCalls()[0].arguments, c.passed) << c.method;
    }
}
// Every 2D query overload, each family in its single, All and NonAlloc forms: what is given goes
// on in order, what is left out goes on as distance +inf, mask -5, minDepth -inf and maxDepth +inf
// (the ray intersection has distance and mask only). A single hit comes back as the call wrote it,
// a NonAlloc count as the call answered it; each family has one overload per optional argument.
TEST_F(ManagedApiDefaults, Physics2DQueriesPassWhatTheyAreGivenAndTheirDefaultsForWhatIsLeftOut)
{
    struct Vector2Arg
    {
        float x, y;
    };
    Vector2Arg first{1, 2}, second{3, 4}, size{5, 6};
    float radius = 0.5f, angle = 30, distance = 10.5f, minDepth = -2, maxDepth = 4;
    int mask = 0x30;
    // Origin (1, 2, 3) and direction (0, 0, 1), laid out as the managed ray is.
    float ray[6] = {1, 2, 3, 0, 0, 1};
    // Result arrays for the NonAlloc forms: one for hits and one for colliders. They are told
    // apart by address in the recorded words.
    MonoArray* hits = mono_array_new(gDomain, EngineClass("RaycastHit2D"), 3);
    MonoArray* colliders = mono_array_new(gDomain, EngineClass("Collider2D"), 3);
    // The bits of positive and negative infinity, and of -5: every layer but layer 2.
    const uint64_t infinity = 0x7F800000, minusInfinity = 0xFF800000, defaultMask = 0xFFFFFFFB;

    // Keeps together what one argument adds: its type in the description, the pointer handed to
    // Mono and the words the call should record.
    struct Arg
    {
        const char* type;
        void* value;
        std::vector<uint64_t> bits;
    };
    const Arg vFirst{"VaravEngine.Vector2", &first, {FloatBits(1), FloatBits(2)}};
    const Arg vSecond{"VaravEngine.Vector2", &second, {FloatBits(3), FloatBits(4)}};
    const Arg vSize{"VaravEngine.Vector2", &size, {FloatBits(5), FloatBits(6)}};
    const Arg fRadius{"single", &radius, {FloatBits(0.5f)}};
    const Arg fAngle{"single", &angle, {FloatBits(30)}};
    const Arg aRay{"VaravEngine.Ray", ray, {FloatBits(1), FloatBits(2), FloatBits(3), FloatBits(0), FloatBits(0), FloatBits(1)}};
    // An argument that may be left out, with the word expected in its place when it is.
    struct Optional
    {
        Arg given;
        uint64_t left;
    };
    const Optional oDistance{{"single", &distance, {FloatBits(10.5f)}}, infinity};
    const Optional oMask{{"int", &mask, {0x30}}, defaultMask};
    const Optional oMin{{"single", &minDepth, {FloatBits(-2)}}, minusInfinity};
    const Optional oMax{{"single", &maxDepth, {FloatBits(4)}}, infinity};
    // Three sets of optional arguments, in parameter order. The line and overlap queries have no
    // distance, and the ray intersection has no depth limits.
    const std::vector<Optional> cast{oDistance, oMask, oMin, oMax}, window{oMask, oMin, oMax}, ray2{oDistance, oMask};
    // The signatures are generated from this table rather than written out, so a new family needs
    // just one row here.
    const struct
    {
        const char* family;
        std::vector<Arg> required;
        std::vector<Optional> optional;
        bool hitsRecords; // the single form fills a hit (not a collider)
    } families[] = {
        {"Linecast", {vFirst, vSecond}, window, true},
        {"Raycast", {vFirst, vSecond}, cast, true},
        {"CircleCast", {vFirst, fRadius, vSecond}, cast, true},
        {"BoxCast", {vFirst, vSize, fAngle, vSecond}, cast, true},
        {"GetRayIntersection", {aRay}, ray2, true},
        {"OverlapPoint", {vFirst}, window, false},
        {"OverlapCircle", {vFirst, fRadius}, window, false},
        {"OverlapArea", {vFirst, vSecond}, window, false},
    };
    MonoClass* physics2D = EngineClass("Physics2D");
    // Counts the class's methods with this very name. Mono moves the iterator on with each step
    // and returns null after the last method, which ends the loop.
    auto overloads = [&](const std::string& name) {
        int count = 0;
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(physics2D, &iterator))
            count += name == mono_method_get_name(method) ? 1 : 0;
        return count;
    };
    // The count the NonAlloc fakes answer. It is larger than the arrays' length of 3, so a form
    // that limited or recounted it would be noticed.
    Scripted().integer = 7;
    size_t invoked = 0;
    for (const auto& f : families)
        for (const char* form : {"", "All", "NonAlloc"})
        {
            const std::string method = std::string(f.family) + form;
            const bool single = *form == 0, nonAlloc = std::string(form) == "NonAlloc";
            // Only the single hit forms have "Internal_" in their call. Raycast goes to
            // INTERNAL_CALL_Internal_Raycast, RaycastAll to INTERNAL_CALL_RaycastAll and
            // OverlapPoint to INTERNAL_CALL_OverlapPoint.
            const std::string call = std::string("VaravEngine.Physics2D::INTERNAL_CALL_") +
                                     (single && f.hitsRecords ? "Internal_" : "") + method;
            // One overload with no optional argument plus one for each that is added. If the class
            // gains or loses an overload, this fails even though the loop below knows nothing of
            // it.
            EXPECT_EQ(int(f.optional.size()) + 1, overloads(method)) << method;
            // Optional arguments are added from the left, so a form can't leave one out and still
            // give a later one.
            for (size_t given = 0; given <= f.optional.size(); ++given)
            {
                std::string description = "Physics2D:" + method + "(";
                std::vector<void*> args;
                std::vector<uint64_t> passed;
                // Extends the description, the argument array and the expected words together. The
                // comma depends on the array still being empty, so the description has to be
                // extended before the pointer is pushed.
                auto add = [&](const Arg& a) {
                    description += (args.empty() ? "" : ",") + std::string(a.type);
                    args.push_back(a.value);
                    passed.insert(passed.end(), a.bits.begin(), a.bits.end());
                };
                for (const Arg& a : f.required)
                    add(a);
                // The result array stands between the required and the optional parameters, so it
                // has to be added at this point.
                if (nonAlloc)
                {
                    MonoArray* results = f.hitsRecords ? hits : colliders;
                    add({f.hitsRecords ? "VaravEngine.RaycastHit2D[]" : "VaravEngine.Collider2D[]", results,
                         {reinterpret_cast<uintptr_t>(results)}});
                }
                // What is left out adds its default word but nothing to the signature. Raycast
                // with one optional argument is described with two vectors and a single, and
                // expects 10.5 followed by the default mask, minus infinity and plus infinity.
                for (size_t i = 0; i < f.optional.size(); ++i)
                    if (i < given)
                        add(f.optional[i].given);
                    else
                        passed.push_back(f.optional[i].left);
                description += ")";

                RecordedCalls().clear();
                MonoObject* result = nullptr;
                ASSERT_EQ(Invoke(description.c_str(), nullptr, args.data(), &result), "") << description;
                ++invoked;
                ASSERT_EQ(RecordedCalls().size(), 1u) << description;
                EXPECT_EQ(RecordedCalls()[0].name, call) << description;
                EXPECT_EQ(RecordedCalls()[0].arguments, passed) << description;
                // The count and the single hit are looked at; the arrays of the All forms and the
                // collider of a single overlap are not.
                if (nonAlloc)
                {
                    ASSERT_NE(result, nullptr) << description;
                    EXPECT_EQ(7, *static_cast<int32_t*>(mono_object_unbox(result))) << description;
                }
                else if (single && f.hitsRecords)
                {
                    ASSERT_NE(result, nullptr) << description;
                    const float* hit = static_cast<const float*>(mono_object_unbox(result));
                    // Reads the boxed hit as seven floats and compares them in order. The 1 and
                    // the 0.25 at the end would land elsewhere if the struct came back shifted or
                    // cut short.
                    EXPECT_EQ((std::vector<float>{0, 0, 0, 0, 0, 1, 0.25f}), std::vector<float>(hit, hit + 7)) << description;
                }
            }
        }
    // The families have 4, 5, 5, 5, 3, 4, 4 and 4 overloads per form, 34 together, and three forms
    // make 102. A loop that skipped some of them would fail here.
    EXPECT_EQ(102u, invoked);

    // The filters' two-argument forms ignore.
    MonoObject* a = NewEngineObject("BoxCollider2D");
    MonoObject* b = NewEngineObject("CircleCollider2D");
    int layer1 = 3, layer2 = 4;
    // The trailing 1 is the ignore flag these forms leave out.
    const struct
    {
        const char* method;
        std::vector<void*> args;
        const char* call;
        std::vector<uint64_t> passed;
    } filters[] = {
        {"Physics2D:IgnoreCollision(VaravEngine.Collider2D,VaravEngine.Collider2D)", {a, b}, "VaravEngine.Physics2D::IgnoreCollision",
         {reinterpret_cast<uintptr_t>(a), reinterpret_cast<uintptr_t>(b), 1}},
        {"Physics2D:IgnoreLayerCollision(int,int)", {&layer1, &layer2}, "VaravEngine.Physics2D::IgnoreLayerCollision", {3, 4, 1}},
    };
    for (const auto& c : filters)
    {
        RecordedCalls().clear();
        std::vector<void*> args = c.args;
        ASSERT_EQ(Invoke(c.method, nullptr, args.data()), "") << c.method;
        ASSERT_EQ(RecordedCalls().size(), 1u) << c.method;
        EXPECT_EQ(RecordedCalls()[0].name, c.call) << c.method;
        EXPECT_EQ(RecordedCalls()[0].arguments, c.passed) << c.method;
    }
}
} // namespace

// The avatar's struct-valued forms hand their values on by reference, unchanged: the description
// with its two arrays and seven floats in field order, the rotations and the vector of the ZY forms.
TEST_F(ManagedApiDefaults, AvatarFormsPassTheirStructsByReferenceUnchanged)
{
    MonoObject* avatar = NewEngineObject("Avatar");
    // Not constructed: its constructor would reach the engine, and the fake only passes it on.
    MonoObject* gameObject = mono_object_new(gDomain, EngineClass("GameObject"));
    // Follows the managed description field by field: two array references and then seven floats.
    // Mono copies the struct from this address, so order and types must agree with it.
    struct
    {
        MonoArray* human;
        MonoArray* skeleton;
        float values[7];
    } description = {mono_array_new(gDomain, EngineClass("HumanBone"), 2), mono_array_new(gDomain, EngineClass("SkeletonBone"), 3),
                     {1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f}};
    // The bone index comes first in both of the avatar's own calls, as the plain int 13.
    int32_t bone = 13;
    // The two rotations and the vector share no value, so an exchange of the structs or of two
    // components changes the expected words.
    float parent[] = {0.1f, 0.2f, 0.3f, 0.4f};
    float rotation[] = {0.5f, 0.6f, 0.7f, 0.8f};
    float muscles[] = {9.0f, 10.0f, 11.0f};
    // The builder's method is static and has no target. Its arrays are expected as the very
    // addresses put into the struct, which shows that they weren't copied on the way.
    const struct
    {
        const char* method;
        MonoObject* target;
        std::vector<void*> args;
        const char* call;
        std::vector<uint64_t> arguments;
    } cases[] = {
        {"AvatarBuilder:BuildHumanAvatar(VaravEngine.GameObject,VaravEngine.HumanDescription)", nullptr, {gameObject, &description},
         "VaravEngine.AvatarBuilder::INTERNAL_CALL_BuildHumanAvatar",
         {reinterpret_cast<uintptr_t>(gameObject), reinterpret_cast<uintptr_t>(description.human),
          reinterpret_cast<uintptr_t>(description.skeleton), FloatBits(1.5f), FloatBits(2.5f), FloatBits(3.5f), FloatBits(4.5f),
          FloatBits(5.5f), FloatBits(6.5f), FloatBits(7.5f)}},
        {"Avatar:GetZYPostQ(int,VaravEngine.Quaternion,VaravEngine.Quaternion)", avatar, {&bone, parent, rotation},
         "VaravEngine.Avatar::INTERNAL_CALL_GetZYPostQ",
         {13, FloatBits(0.1f), FloatBits(0.2f), FloatBits(0.3f), FloatBits(0.4f), FloatBits(0.5f), FloatBits(0.6f), FloatBits(0.7f),
          FloatBits(0.8f)}},
        {"Avatar:GetZYRoll(int,VaravEngine.Vector3)", avatar, {&bone, muscles}, "VaravEngine.Avatar::INTERNAL_CALL_GetZYRoll",
         {13, FloatBits(9.0f), FloatBits(10.0f), FloatBits(11.0f)}},
    };
    for (const auto& c : cases)
    {
        RecordedCalls().clear();
        Scripted().single = 0.25f;
        std::vector<void*> args = c.args;
        MonoObject* result = nullptr;
        EXPECT_EQ(Invoke(c.method, c.target, args.data(), &result), "") << c.method;
        ASSERT_EQ(RecordedCalls().size(), 1u) << c.method;
        EXPECT_EQ(RecordedCalls()[0].name, c.call) << c.method;
        EXPECT_EQ(RecordedCalls()[0].arguments, c.arguments) << c.method;
        // Both avatar forms return a quaternion. Its first and last components are enough to show
        // that the whole struct was filled with the scripted 0.25.
        if (c.target != nullptr)
        {
            const float* answered = static_cast<const float*>(mono_object_unbox(result));
            EXPECT_EQ(answered[0], 0.25f) << c.method;
            EXPECT_EQ(answered[3], 0.25f) << c.method;
        }
    }
}

// A cloth's force at a position leaves out the mode (0, a force); an attachment leaves out
// tearing and two-way interaction (both false).
TEST_F(ManagedApiDefaults, ClothForcesAndAttachmentsPassWhatTheyAreGivenAndTheirDefaultsForWhatIsLeftOut)
{
    MonoObject* cloth = NewEngineObject("InteractiveCloth");
    MonoObject* collider = NewEngineObject("BoxCollider");
    const uint64_t self = reinterpret_cast<uintptr_t>(cloth), target = reinterpret_cast<uintptr_t>(collider);
    struct Vector3Arg
    {
        float x, y, z;
    };
    Vector3Arg force{1, 2, 3}, position{4, 5, 6};
    float radius = 0.5f;
    int impulse = 1;
    MonoBoolean yes = 1;
    // The words that both force forms share: receiver, force, position and radius. Only the mode
    // comes after them.
    const std::vector<uint64_t> atPosition{self, FloatBits(1), FloatBits(2), FloatBits(3), FloatBits(4), FloatBits(5), FloatBits(6),
                                           FloatBits(0.5f)};
    // Works on a copy of the shared words, so each row gets its own mode and the prefix stays as
    // it was.
    auto withMode = [&](uint64_t mode) {
        std::vector<uint64_t> out = atPosition;
        out.push_back(mode);
        return out;
    };
    // The names here are literals, so plain pointers are enough and nothing has to be kept alive
    // for them.
    struct Case
    {
        const char* method;
        std::vector<void*> args;
        const char* call;
        std::vector<uint64_t> passed;
    };
    const char* force3 = "VaravEngine.InteractiveCloth::INTERNAL_CALL_AddForceAtPosition";
    const char* attach = "VaravEngine.InteractiveCloth::AttachToCollider";
    // The attachment rows add one flag at a time. With the first given and the second left out the
    // words end in 1, 0, so a flag put in the wrong place would show.
    const Case cases[] = {
        {"InteractiveCloth:AddForceAtPosition(VaravEngine.Vector3,VaravEngine.Vector3,single)", {&force, &position, &radius}, force3,
         withMode(0)},
        {"InteractiveCloth:AddForceAtPosition(VaravEngine.Vector3,VaravEngine.Vector3,single,VaravEngine.ForceMode)",
         {&force, &position, &radius, &impulse}, force3, withMode(1)},
        {"InteractiveCloth:AttachToCollider(VaravEngine.Collider)", {collider}, attach, {self, target, 0, 0}},
        {"InteractiveCloth:AttachToCollider(VaravEngine.Collider,bool)", {collider, &yes}, attach, {self, target, 1, 0}},
        {"InteractiveCloth:AttachToCollider(VaravEngine.Collider,bool,bool)", {collider, &yes, &yes}, attach, {self, target, 1, 1}},
    };
    for (const Case& c : cases)
    {
        RecordedCalls().clear();
        std::vector<void*> args = c.args;
        MonoObject* result = nullptr;
        ASSERT_EQ(Invoke(c.method, cloth, args.data(), &result), "") << c.method;
        ASSERT_EQ(RecordedCalls().size(), 1u) << c.method;
        EXPECT_EQ(RecordedCalls()[0].name, c.call) << c.method;
        EXPECT_EQ(RecordedCalls()[0].arguments, c.passed) << c.method;
    }

    // A skinned cloth's fade without a time takes half a second.
    MonoObject* skinned = NewEngineObject("SkinnedCloth");
    RecordedCalls().clear();
    // Only the flag is given, so the time must come from the managed side; 0x3F000000 is the bit
    // pattern of 0.5.
    void* fadeArgs[] = {&yes};
    ASSERT_EQ(Invoke("SkinnedCloth:SetEnabledFading(bool)", skinned, fadeArgs), "");
    ASSERT_EQ(RecordedCalls().size(), 1u);
    EXPECT_EQ(RecordedCalls()[0].name, "VaravEngine.SkinnedCloth::SetEnabledFading");
    EXPECT_EQ(RecordedCalls()[0].arguments, (std::vector<uint64_t>{reinterpret_cast<uintptr_t>(skinned), 1, 0x3F000000}));
}

// The animator's short forms: a name goes through the name hash and its answer is what is
// passed; left-out arguments are layer -1, normalized time -infinity (0xFF800000), the look-at's
// head 1, eyes 0 and clamp 0.5, a match's target time 1, and a complete interrupt.
TEST_F(ManagedApiDefaults, AnimatorShortFormsFillInTheirDefaults)
{
    MonoObject* animator = NewEngineObject("Animator");
    MonoString* run = mono_string_new(gDomain, "Run");
    // An arbitrary number that the hash fake is told to answer, not a real hash of the name.
    // Finding it in the second call proves that the answer was passed on.
    const int32_t kHashOfRun = 0x1234567;
    const uint64_t kMinusInfinity = 0xFF800000u;
    const uint64_t kMinusOne = 0xFFFFFFFFu;
    // Differs from the scripted hash, so the rows by number and those by name can't be taken for
    // one another.
    int32_t hash = 77;
    int32_t layer = 2;
    float time = 0.25f;
    float fade = 0.2f;
    // Five different weights; each look-at form takes one more of them than the form before it.
    float w[] = {1.0f, 0.3f, 0.6f, 0.9f, 0.7f};
    // The short look-at forms fill up from the right. With one weight given the rest are 0, 1, 0
    // and 0.5, and each further argument replaces the next of these. Forcing the normalised time
    // is expected as a Play of hash 0 on layer 0.
    const struct
    {
        const char* method;
        std::vector<void*> args;
        const char* call;
        std::vector<uint64_t> arguments;
    } cases[] = {
        {"Animator:SetLookAtWeight(single)", {&w[0]}, "SetLookAtWeight", {0x3F800000, 0, 0x3F800000, 0, 0x3F000000}},
        {"Animator:SetLookAtWeight(single,single)", {&w[0], &w[1]}, "SetLookAtWeight", {0x3F800000, FloatBits(0.3f), 0x3F800000, 0, 0x3F000000}},
        {"Animator:SetLookAtWeight(single,single,single)", {&w[0], &w[1], &w[2]}, "SetLookAtWeight",
         {0x3F800000, FloatBits(0.3f), FloatBits(0.6f), 0, 0x3F000000}},
        {"Animator:SetLookAtWeight(single,single,single,single)", {&w[0], &w[1], &w[2], &w[3]}, "SetLookAtWeight",
         {0x3F800000, FloatBits(0.3f), FloatBits(0.6f), FloatBits(0.9f), 0x3F000000}},
        {"Animator:SetLookAtWeight(single,single,single,single,single)", {&w[0], &w[1], &w[2], &w[3], &w[4]}, "SetLookAtWeight",
         {0x3F800000, FloatBits(0.3f), FloatBits(0.6f), FloatBits(0.9f), FloatBits(0.7f)}},
        {"Animator:Play(int)", {&hash}, "Play", {77, kMinusOne, kMinusInfinity}},
        {"Animator:Play(int,int)", {&hash, &layer}, "Play", {77, 2, kMinusInfinity}},
        {"Animator:Play(int,int,single)", {&hash, &layer, &time}, "Play", {77, 2, FloatBits(0.25f)}},
        {"Animator:Play(string)", {run}, "Play", {kHashOfRun, kMinusOne, kMinusInfinity}},
        {"Animator:Play(string,int)", {run, &layer}, "Play", {kHashOfRun, 2, kMinusInfinity}},
        {"Animator:Play(string,int,single)", {run, &layer, &time}, "Play", {kHashOfRun, 2, FloatBits(0.25f)}},
        {"Animator:ForceStateNormalizedTime(single)", {&time}, "Play", {0, 0, FloatBits(0.25f)}},
        {"Animator:CrossFade(int,single)", {&hash, &fade}, "CrossFade", {77, FloatBits(0.2f), kMinusOne, kMinusInfinity}},
        {"Animator:CrossFade(int,single,int)", {&hash, &fade, &layer}, "CrossFade", {77, FloatBits(0.2f), 2, kMinusInfinity}},
        {"Animator:CrossFade(int,single,int,single)", {&hash, &fade, &layer, &time}, "CrossFade",
         {77, FloatBits(0.2f), 2, FloatBits(0.25f)}},
        {"Animator:CrossFade(string,single)", {run, &fade}, "CrossFade", {kHashOfRun, FloatBits(0.2f), kMinusOne, kMinusInfinity}},
        {"Animator:CrossFade(string,single,int)", {run, &fade, &layer}, "CrossFade", {kHashOfRun, FloatBits(0.2f), 2, kMinusInfinity}},
        {"Animator:CrossFade(string,single,int,single)", {run, &fade, &layer, &time}, "CrossFade",
         {kHashOfRun, FloatBits(0.2f), 2, FloatBits(0.25f)}},
        {"Animator:InterruptMatchTarget()", {}, "InterruptMatchTarget", {1}},
    };
    for (const auto& c : cases)
    {
        RecordedCalls().clear();
        // Set on every round because the hash fake reads it at the time of the call.
        Scripted().integer = kHashOfRun;
        std::vector<void*> args = c.args;
        ASSERT_EQ(Invoke(c.method, animator, args.data()), "") << c.method;
        // Forms that take a string make two calls, the hash and then the real one, and the forms
        // by number just one.
        const bool named = std::strstr(c.method, "string") != nullptr;
        ASSERT_EQ(RecordedCalls().size(), named ? 2u : 1u) << c.method;
        if (named)
        {
            EXPECT_EQ(RecordedCalls()[0].name, "VaravEngine.Animator::StringToHash") << c.method;
            EXPECT_EQ(RecordedCalls()[0].text, "Run") << c.method;
        }
        // The last call is the one that matters in both kinds of form, whether or not a hash came
        // before it.
        EXPECT_EQ(RecordedCalls().back().name, std::string("VaravEngine.Animator::") + c.call) << c.method;
        EXPECT_EQ(RecordedCalls().back().arguments, c.arguments) << c.method;
    }
}

// Both match forms hand the position, rotation and mask over by reference, unchanged.
TEST_F(ManagedApiDefaults, AnimatorMatchTargetTakesTargetTimeOneWhereLeftOut)
{
    MonoObject* animator = NewEngineObject("Animator");
    float position[] = {1.0f, 2.0f, 3.0f};
    float rotation[] = {0.0f, 0.6f, 0.0f, 0.8f};
    float mask[] = {1.0f, 0.5f, 0.25f, 0.75f};
    int32_t target = 4;
    float start = 0.2f;
    float end = 0.6f;
    // Builds the fifteen words the match call records: receiver, position, rotation, target, mask,
    // start and target time. The last is the only one that varies between the two forms.
    const auto passed = [&](float targetTime) {
        std::vector<uint64_t> arguments = {reinterpret_cast<uintptr_t>(animator)};
        for (float v : position)
            arguments.push_back(FloatBits(v));
        for (float v : rotation)
            arguments.push_back(FloatBits(v));
        arguments.push_back(4);
        for (float v : mask)
            arguments.push_back(FloatBits(v));
        arguments.push_back(FloatBits(0.2f));
        arguments.push_back(FloatBits(targetTime));
        return arguments;
    };
    // The parameter types both forms share, ending with the start time. The long form adds one
    // more single for the target time.
    const char* kTypes = "VaravEngine.Vector3,VaravEngine.Quaternion,VaravEngine.AvatarTarget,VaravEngine.MatchTargetWeightMask,single";
    const std::string shortForm = std::string("Animator:MatchTarget(") + kTypes + ")";
    const std::string longForm = std::string("Animator:MatchTarget(") + kTypes + ",single)";
    // The short form expects 1 as its target time, the long one the 0.6 it is given.
    const struct
    {
        std::string method;
        std::vector<void*> args;
        float targetTime;
    } cases[] = {
        {shortForm, {position, rotation, &target, mask, &start}, 1.0f},
        {longForm, {position, rotation, &target, mask, &start, &end}, 0.6f},
    };
    for (const auto& c : cases)
    {
        RecordedCalls().clear();
        std::vector<void*> args = c.args;
        ASSERT_EQ(Invoke(c.method.c_str(), animator, args.data()), "") << c.method;
        ASSERT_EQ(RecordedCalls().size(), 1u) << c.method;
        EXPECT_EQ(RecordedCalls()[0].name, "VaravEngine.Animator::INTERNAL_CALL_MatchTarget");
        EXPECT_EQ(RecordedCalls()[0].arguments, passed(c.targetTime)) << c.method;
    }
}

// Each parameter form reaches the call of its own family and key kind: names as text, hashes as
// the int, and the getters answer what the call answered.
TEST_F(ManagedApiDefaults, AnimatorParameterFormsReachTheirStringOrIdCall)
{
    MonoObject* animator = NewEngineObject("Animator");
    MonoString* speed = mono_string_new(gDomain, "Speed");
    // Negative, as a hash may be. The word expected for it is 0xFFFFFFFB, the 32-bit pattern
    // without sign extension.
    int32_t id = -5;
    float value = 0.75f;
    float damp = 0.1f;
    float dt = 0.05f;
    MonoBoolean yes = 1;
    int32_t count = 9;
    // Calls are listed without their prefix, which is added when they are compared. A getter by
    // name has no words at all, since the name is kept as text and the receiver isn't recorded.
    const struct
    {
        const char* method;
        std::vector<void*> args;
        const char* call;
        std::vector<uint64_t> arguments; // the name forms: after the name
    } cases[] = {
        {"Animator:SetFloat(string,single)", {speed, &value}, "SetFloatString", {FloatBits(0.75f)}},
        {"Animator:SetFloat(int,single)", {&id, &value}, "SetFloatID", {0xFFFFFFFBu, FloatBits(0.75f)}},
        {"Animator:SetFloat(string,single,single,single)", {speed, &value, &damp, &dt}, "SetFloatStringDamp",
         {FloatBits(0.75f), FloatBits(0.1f), FloatBits(0.05f)}},
        {"Animator:SetFloat(int,single,single,single)", {&id, &value, &damp, &dt}, "SetFloatIDDamp",
         {0xFFFFFFFBu, FloatBits(0.75f), FloatBits(0.1f), FloatBits(0.05f)}},
        {"Animator:GetFloat(string)", {speed}, "GetFloatString", {}},
        {"Animator:GetFloat(int)", {&id}, "GetFloatID", {0xFFFFFFFBu}},
        {"Animator:SetBool(string,bool)", {speed, &yes}, "SetBoolString", {1}},
        {"Animator:SetBool(int,bool)", {&id, &yes}, "SetBoolID", {0xFFFFFFFBu, 1}},
        {"Animator:GetBool(string)", {speed}, "GetBoolString", {}},
        {"Animator:GetBool(int)", {&id}, "GetBoolID", {0xFFFFFFFBu}},
        {"Animator:SetInteger(string,int)", {speed, &count}, "SetIntegerString", {9}},
        {"Animator:SetInteger(int,int)", {&id, &count}, "SetIntegerID", {0xFFFFFFFBu, 9}},
        {"Animator:GetInteger(string)", {speed}, "GetIntegerString", {}},
        {"Animator:GetInteger(int)", {&id}, "GetIntegerID", {0xFFFFFFFBu}},
        {"Animator:SetTrigger(string)", {speed}, "SetTriggerString", {}},
        {"Animator:SetTrigger(int)", {&id}, "SetTriggerID", {0xFFFFFFFBu}},
        {"Animator:ResetTrigger(string)", {speed}, "ResetTriggerString", {}},
        {"Animator:ResetTrigger(int)", {&id}, "ResetTriggerID", {0xFFFFFFFBu}},
        {"Animator:IsParameterControlledByCurve(string)", {speed}, "IsParameterControlledByCurveString", {}},
        {"Animator:IsParameterControlledByCurve(int)", {&id}, "IsParameterControlledByCurveID", {0xFFFFFFFBu}},
    };
    for (const auto& c : cases)
    {
        RecordedCalls().clear();
        // Three answers of three kinds, so a getter that went to another family's call would come
        // back with something else.
        Scripted().single = 2.5f;
        Scripted().integer = 42;
        Scripted().boolean = true;
        std::vector<void*> args = c.args;
        MonoObject* result = nullptr;
        ASSERT_EQ(Invoke(c.method, animator, args.data(), &result), "") << c.method;
        ASSERT_EQ(RecordedCalls().size(), 1u) << c.method;
        EXPECT_EQ(RecordedCalls()[0].name, std::string("VaravEngine.Animator::") + c.call) << c.method;
        EXPECT_EQ(RecordedCalls()[0].arguments, c.arguments) << c.method;
        const bool named = std::strstr(c.method, "(string") != nullptr;
        // The forms by id must leave the text empty: they are not to look up or pass any name.
        EXPECT_EQ(RecordedCalls()[0].text, named ? "Speed" : "") << c.method;
        // Only the getters have a result to unbox. The colon in the search keeps the match to the
        // start of the method's name.
        if (std::strstr(c.method, ":GetFloat") != nullptr)
            EXPECT_EQ(*static_cast<float*>(mono_object_unbox(result)), 2.5f) << c.method;
        else if (std::strstr(c.method, ":GetInteger") != nullptr)
            EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(result)), 42) << c.method;
        else if (std::strstr(c.method, ":GetBool") != nullptr || std::strstr(c.method, ":IsParameter") != nullptr)
        {
            EXPECT_NE(*static_cast<MonoBoolean*>(mono_object_unbox(result)), 0) << c.method;
        }
    }
}

// Vector and rotation parameters never reach the engine: the getters answer the neutral value
// whatever the calls would, and the setters do nothing. animatePhysics is updateMode 1 alone.
TEST_F(ManagedApiDefaults, AnimatorVectorParametersAndAnimatePhysicsStayManaged)
{
    MonoObject* animator = NewEngineObject("Animator");
    MonoString* x = mono_string_new(gDomain, "x");
    int32_t id = 3;
    float vector[] = {1.0f, 2.0f, 3.0f};
    float rotation[] = {0.0f, 0.0f, 0.6f, 0.8f};
    // If a getter asked the engine after all, its components would come back as 9 rather than 0 or
    // 1.
    Scripted().single = 9.0f;
    // The neutral vector is (0, 0, 0) and the neutral rotation (0, 0, 0, 1). Forms by name and by
    // id are both tried, as each is an overload of its own.
    const struct
    {
        const char* method;
        std::vector<void*> args;
        std::vector<float> answer; // empty for the setters
    } cases[] = {
        {"Animator:GetVector(string)", {x}, {0, 0, 0}},
        {"Animator:GetVector(int)", {&id}, {0, 0, 0}},
        {"Animator:GetQuaternion(string)", {x}, {0, 0, 0, 1}},
        {"Animator:GetQuaternion(int)", {&id}, {0, 0, 0, 1}},
        {"Animator:SetVector(string,VaravEngine.Vector3)", {x, vector}, {}},
        {"Animator:SetVector(int,VaravEngine.Vector3)", {&id, vector}, {}},
        {"Animator:SetQuaternion(string,VaravEngine.Quaternion)", {x, rotation}, {}},
        {"Animator:SetQuaternion(int,VaravEngine.Quaternion)", {&id, rotation}, {}},
    };
    for (const auto& c : cases)
    {
        RecordedCalls().clear();
        std::vector<void*> args = c.args;
        MonoObject* result = nullptr;
        ASSERT_EQ(Invoke(c.method, animator, args.data(), &result), "") << c.method;
        EXPECT_TRUE(RecordedCalls().empty()) << c.method;
        // A setter returns nothing, and an empty record is all there is to check for it.
        if (c.answer.empty())
            continue;
        ASSERT_NE(result, nullptr) << c.method;
        const float* fields = static_cast<const float*>(mono_object_unbox(result));
        // The number of floats read follows from the expected answer: three for a vector, four for
        // a rotation.
        EXPECT_EQ(std::vector<float>(fields, fields + c.answer.size()), c.answer) << c.method;
    }

    // Mode 2 is tried as well, to show that the property compares with 1 and doesn't just test for
    // something other than 0.
    for (int32_t mode : {0, 1, 2})
    {
        RecordedCalls().clear();
        Scripted().integer = mode;
        MonoObject* result = nullptr;
        ASSERT_EQ(Invoke("Animator:get_animatePhysics()", animator, nullptr, &result), "");
        EXPECT_EQ(*static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0, mode == 1) << mode;
        ASSERT_EQ(RecordedCalls().size(), 1u);
        EXPECT_EQ(RecordedCalls()[0].name, "VaravEngine.Animator::get_updateMode");
    }
    for (MonoBoolean on : {MonoBoolean(1), MonoBoolean(0)})
    {
        RecordedCalls().clear();
        void* args[] = {&on};
        ASSERT_EQ(Invoke("Animator:set_animatePhysics(bool)", animator, args), "");
        // A single call means that the old mode isn't read first: switching off writes mode 0
        // whatever was set before.
        ASSERT_EQ(RecordedCalls().size(), 1u);
        EXPECT_EQ(RecordedCalls()[0].name, "VaravEngine.Animator::set_updateMode");
        EXPECT_EQ(RecordedCalls()[0].arguments, std::vector<uint64_t>{on != 0 ? 1u : 0u});
    }
}

// The override controller's indexers read the effective clip and write the override; its clip
// pairs read each original's own override and write pair after pair in array order.
TEST_F(ManagedApiDefaults, OverrideControllerIndexersAndClipPairsForwardInOrder)
{
    RecordedCalls().clear();
    MonoObject* controller = NewEngineObject("AnimatorOverrideController");
    // The constructor is expected to make the native animation set at once, with the new object as
    // its argument.
    ASSERT_EQ(RecordedCalls().size(), 1u);
    EXPECT_EQ(RecordedCalls()[0].name, "VaravEngine.AnimatorOverrideController::Internal_CreateAnimationSet");
    EXPECT_EQ(RecordedCalls()[0].arguments, std::vector<uint64_t>{reinterpret_cast<uintptr_t>(controller)});

    MonoClass* clipClass = EngineClass("AnimationClip");
    // Allocated without running their constructors. The case needs them just as distinct
    // references to compare.
    MonoObject* originals[] = {mono_object_new(gDomain, clipClass), mono_object_new(gDomain, clipClass), mono_object_new(gDomain, clipClass)};
    MonoObject* replacement = mono_object_new(gDomain, clipClass);
    const auto address = [](const void* p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); };
    const char* kPrefix = "VaravEngine.AnimatorOverrideController::";
    MonoString* walk = mono_string_new(gDomain, "Walk");
    // The getters are expected to send 1 for the effective flag after the key. The forms keyed by
    // a clip must leave the text empty.
    const struct
    {
        const char* method;
        std::vector<void*> args;
        const char* call;
        std::vector<uint64_t> arguments;
        const char* text;
    } indexers[] = {
        {"AnimatorOverrideController:get_Item(string)", {walk}, "Internal_GetClipByName", {1}, "Walk"},
        {"AnimatorOverrideController:set_Item(string,VaravEngine.AnimationClip)", {walk, replacement}, "Internal_SetClipByName",
         {address(replacement)}, "Walk"},
        {"AnimatorOverrideController:get_Item(VaravEngine.AnimationClip)", {originals[1]}, "Internal_GetClip", {address(originals[1]), 1}, ""},
        {"AnimatorOverrideController:set_Item(VaravEngine.AnimationClip,VaravEngine.AnimationClip)", {originals[1], replacement},
         "Internal_SetClip", {address(originals[1]), address(replacement)}, ""},
    };
    FakeClipAnswer() = replacement;
    for (const auto& c : indexers)
    {
        RecordedCalls().clear();
        std::vector<void*> args = c.args;
        MonoObject* result = nullptr;
        ASSERT_EQ(Invoke(c.method, controller, args.data(), &result), "") << c.method;
        ASSERT_EQ(RecordedCalls().size(), 1u) << c.method;
        EXPECT_EQ(RecordedCalls()[0].name, std::string(kPrefix) + c.call) << c.method;
        EXPECT_EQ(RecordedCalls()[0].arguments, c.arguments) << c.method;
        EXPECT_EQ(RecordedCalls()[0].text, c.text) << c.method;
        // The setters return nothing; the getters must give back the very object the fake
        // answered.
        if (std::strstr(c.method, "get_") != nullptr)
        {
            EXPECT_EQ(result, replacement) << c.method;
        }
    }

    // Reading: one pair per original, each override asked for without falling back to the original.
    MonoArray* listed = mono_array_new(gDomain, clipClass, 3);
    // Elements are stored through Mono's reference setter, which tells the garbage collector about
    // the write.
    for (uintptr_t i = 0; i < 3; ++i)
        mono_array_setref(listed, i, originals[i]);
    FakeOriginalClips() = listed;
    // Null stands for "no override". The pairs must then hold null and must not fill in the
    // original clip.
    FakeClipAnswer() = nullptr;
    RecordedCalls().clear();
    MonoObject* pairs = nullptr;
    ASSERT_EQ(Invoke("AnimatorOverrideController:get_clips()", controller, nullptr, &pairs), "");
    ASSERT_NE(pairs, nullptr);
    MonoArray* pairArray = reinterpret_cast<MonoArray*>(pairs);
    ASSERT_EQ(mono_array_length(pairArray), 3u);
    MonoClass* pairClass = EngineClass("AnimationClipPair");
    MonoClassField* originalField = mono_class_get_field_from_name(pairClass, "originalClip");
    MonoClassField* overrideField = mono_class_get_field_from_name(pairClass, "overrideClip");
    ASSERT_NE(originalField, nullptr);
    ASSERT_NE(overrideField, nullptr);
    // The complete sequence is compared: one call for the originals, then one per original, and
    // nothing besides.
    std::vector<std::string> expected = {std::string(kPrefix) + "GetOriginalClips"};
    for (uintptr_t i = 0; i < 3; ++i)
    {
        // The pair is a class and not a struct, so the array holds references and each element can
        // be null.
        MonoObject* pair = mono_array_get(pairArray, MonoObject*, i);
        ASSERT_NE(pair, nullptr) << i;
        MonoObject* original = nullptr;
        // Starts as a pointer that isn't null, so the null found afterwards must have been read
        // from the field and can't be left over from here.
        MonoObject* overriding = reinterpret_cast<MonoObject*>(1);
        mono_field_get_value(pair, originalField, &original);
        mono_field_get_value(pair, overrideField, &overriding);
        EXPECT_EQ(original, originals[i]) << i;
        EXPECT_EQ(overriding, nullptr) << i;
        expected.push_back(std::string(kPrefix) + "Internal_GetClip");
    }
    std::vector<std::string> names;
    for (const RecordedCall& call : RecordedCalls())
        names.push_back(call.name);
    EXPECT_EQ(names, expected);
    // Entry 0 is the call for the originals, hence the 1 added to the index. The trailing 0 is the
    // effective flag, off.
    for (uintptr_t i = 0; i < 3; ++i)
        EXPECT_EQ(RecordedCalls()[1 + i].arguments, (std::vector<uint64_t>{address(originals[i]), 0})) << i;

    // Writing: the pairs as given, the same original twice included, one call each in order.
    MonoObject* overrides[] = {replacement, nullptr, originals[0]};
    // The third clip comes twice. Both writes have to go through in order, so pairs with the same
    // original must not be merged.
    MonoObject* pairOriginals[] = {originals[2], originals[0], originals[2]};
    MonoArray* written = mono_array_new(gDomain, pairClass, 3);
    for (uintptr_t i = 0; i < 3; ++i)
    {
        MonoObject* pair = mono_object_new(gDomain, pairClass);
        // A reference field takes the object pointer itself, so null overrides can be stored in
        // the same way.
        mono_field_set_value(pair, originalField, pairOriginals[i]);
        mono_field_set_value(pair, overrideField, overrides[i]);
        mono_array_setref(written, i, pair);
    }
    RecordedCalls().clear();
    void* setArgs[] = {written};
    ASSERT_EQ(Invoke("AnimatorOverrideController:set_clips(VaravEngine.AnimationClipPair[])", controller, setArgs), "");
    ASSERT_EQ(RecordedCalls().size(), 3u);
    for (uintptr_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(RecordedCalls()[i].name, std::string(kPrefix) + "Internal_SetClip") << i;
        EXPECT_EQ(RecordedCalls()[i].arguments, (std::vector<uint64_t>{address(pairOriginals[i]), address(overrides[i])})) << i;
    }
    // The slot outlives the case, so it is emptied here. Otherwise a later case would be answered
    // with this array.
    FakeOriginalClips() = nullptr;
}

namespace
{
// The object's address as the 64-bit word in which the fakes record it.
uint64_t AddressOf(MonoObject* object) { return reinterpret_cast<uintptr_t>(object); }

// The navigation members hand their vectors by reference and their other arguments in order; the
// path queries clear the path's corners before they search, and a null path raises before any
// call is made.
TEST_F(ManagedApiDefaults, NavigationMembersForwardTheirArgumentsAndClearAPathBeforeASearch)
{
    struct Vector3Arg
    {
        float x, y, z;
    };
    // Six different numbers, so source and target can't be exchanged without a change in the
    // recorded words.
    Vector3Arg source{1, 2, 3}, target{4, 5, 6};
    int mask = 9;
    float reach = 2.5f;
    MonoBoolean stopUpdates = 1;
    // Receives the hit of the navigation queries. It is an out argument and so is missing from the
    // expected words.
    alignas(8) unsigned char hit[64] = {};
    MonoObject* path = NewEngineObject("NavMeshPath");
    MonoObject* agent = NewEngineObject("NavMeshAgent");
    // The path and the agent as words, for use both as receivers and as arguments.
    const uint64_t p = AddressOf(path), a = AddressOf(agent);
    const uint64_t sx = FloatBits(1), sy = FloatBits(2), sz = FloatBits(3), tx = FloatBits(4), ty = FloatBits(5), tz = FloatBits(6);
    // Names and arguments of a whole sequence of calls. Comparing two of these checks the number
    // and the order of the calls along with their contents.
    typedef std::vector<std::pair<std::string, std::vector<uint64_t>>> Calls;
    const std::string clear = "VaravEngine.NavMeshPath::ClearCornersInternal";
    const struct
    {
        const char* method;
        MonoObject* target;
        std::vector<void*> args;
        // The exception type expected from the row, empty where none may be raised.
        std::string raised;
        Calls calls;
    } cases[] = {
        {"NavMesh:Raycast(VaravEngine.Vector3,VaravEngine.Vector3,VaravEngine.NavMeshHit&,int)", nullptr, {&source, &target, hit, &mask}, "",
         {{"VaravEngine.NavMesh::INTERNAL_CALL_Raycast", {sx, sy, sz, tx, ty, tz, 9}}}},
        {"NavMesh:FindClosestEdge(VaravEngine.Vector3,VaravEngine.NavMeshHit&,int)", nullptr, {&source, hit, &mask}, "",
         {{"VaravEngine.NavMesh::INTERNAL_CALL_FindClosestEdge", {sx, sy, sz, 9}}}},
        {"NavMesh:SamplePosition(VaravEngine.Vector3,VaravEngine.NavMeshHit&,single,int)", nullptr, {&source, hit, &reach, &mask}, "",
         {{"VaravEngine.NavMesh::INTERNAL_CALL_SamplePosition", {sx, sy, sz, FloatBits(2.5f), 9}}}},
        {"NavMesh:CalculatePath(VaravEngine.Vector3,VaravEngine.Vector3,int,VaravEngine.NavMeshPath)", nullptr, {&source, &target, &mask, path}, "",
         {{clear, {p}}, {"VaravEngine.NavMesh::INTERNAL_CALL_CalculatePathInternal", {sx, sy, sz, tx, ty, tz, 9, p}}}},
        {"NavMesh:CalculatePath(VaravEngine.Vector3,VaravEngine.Vector3,int,VaravEngine.NavMeshPath)", nullptr, {&source, &target, &mask, nullptr},
         "NullReferenceException", {}},
        {"NavMesh:CalculateTriangulation()", nullptr, {}, "", {{"VaravEngine.NavMesh::TriangulateInternal", {}}}},
        {"NavMeshPath:ClearCorners()", path, {}, "", {{clear, {p}}}},
        {"NavMeshAgent:SetDestination(VaravEngine.Vector3)", agent, {&target}, "",
         {{"VaravEngine.NavMeshAgent::INTERNAL_CALL_SetDestination", {a, tx, ty, tz}}}},
        {"NavMeshAgent:Warp(VaravEngine.Vector3)", agent, {&target}, "", {{"VaravEngine.NavMeshAgent::INTERNAL_CALL_Warp", {a, tx, ty, tz}}}},
        {"NavMeshAgent:Move(VaravEngine.Vector3)", agent, {&target}, "", {{"VaravEngine.NavMeshAgent::INTERNAL_CALL_Move", {a, tx, ty, tz}}}},
        {"NavMeshAgent:Raycast(VaravEngine.Vector3,VaravEngine.NavMeshHit&)", agent, {&target, hit}, "",
         {{"VaravEngine.NavMeshAgent::INTERNAL_CALL_Raycast", {a, tx, ty, tz}}}},
        {"NavMeshAgent:CalculatePath(VaravEngine.Vector3,VaravEngine.NavMeshPath)", agent, {&target, path}, "",
         {{clear, {p}}, {"VaravEngine.NavMeshAgent::INTERNAL_CALL_CalculatePathInternal", {a, tx, ty, tz, p}}}},
        {"NavMeshAgent:CalculatePath(VaravEngine.Vector3,VaravEngine.NavMeshPath)", agent, {&target, nullptr}, "NullReferenceException", {}},
        {"NavMeshAgent:Stop()", agent, {}, "", {{"VaravEngine.NavMeshAgent::Stop", {a, 0}}}},
        {"NavMeshAgent:Stop(bool)", agent, {&stopUpdates}, "", {{"VaravEngine.NavMeshAgent::Stop", {a, 1}}}},
        {"NavMeshAgent:set_path(VaravEngine.NavMeshPath)", agent, {path}, "", {{"VaravEngine.NavMeshAgent::SetPath", {a, p}}}},
        {"NavMeshAgent:set_path(VaravEngine.NavMeshPath)", agent, {nullptr}, "NullReferenceException", {}},
    };
    // The record is compared even where an exception is expected, since a call made before the
    // throw would count as a failure.
    for (const auto& c : cases)
    {
        RecordedCalls().clear();
        std::vector<void*> args = c.args;
        EXPECT_EQ(Invoke(c.method, c.target, args.data()), c.raised) << c.method;
        Calls made;
        for (const RecordedCall& call : RecordedCalls())
            made.emplace_back(call.name, call.arguments);
        EXPECT_EQ(made, c.calls) << c.method;
    }

    // Every read of the agent's path is a new path that the agent's own is copied into.
    for (int read = 0; read < 2; ++read)
    {
        RecordedCalls().clear();
        MonoObject* copy = nullptr;
        // Read twice, each time with an empty record, so the second read has to build a new path
        // just as the first did.
        EXPECT_EQ(Invoke("NavMeshAgent:get_path()", agent, nullptr, &copy), "");
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, path);
        Calls made;
        for (const RecordedCall& call : RecordedCalls())
            made.emplace_back(call.name, call.arguments);
        // Order matters: the constructor's call comes first, because the native side has to exist
        // before the agent's path can be copied into it. Both calls must name the object that was
        // returned.
        EXPECT_EQ(made, (Calls{{"VaravEngine.NavMeshPath::.ctor", {AddressOf(copy)}},
                               {"VaravEngine.NavMeshAgent::CopyPathTo", {a, AddressOf(copy)}}}));
    }
}
} // namespace
