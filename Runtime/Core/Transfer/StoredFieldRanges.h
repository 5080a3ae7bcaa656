#pragma once
// The range of each stored field, declared once by the class beside its transfer body and applied
// by the reader to every object of the class (and of the classes derived from it) as the field is
// read: a number outside its range is put back to the field's default, and what was wrong is kept
// for the one line the object gives when it wakes, naming its class, its game object or name, its
// file and the value ("The Rigidbody2D of game object 'probe' in 'mainData' has stored values out
// of range, each put back to its default: its linear drag nan, not finite and at least 0,
// becomes 0.").
//
// A rule names a field by its dotted path in the class's stored form, without the elements'
// "Array" and "data" levels; it covers every number under that path, so "m_BindPose" covers all
// sixteen numbers of every bind pose and "m_Center" the x and y of a centre; a "*" level stands for
// any one name ("*.m_Weight": the weight under each of the fields, whatever its name).
//
//     const StoredFieldRange kRigidbody2DRanges[] = {
//         StoredAtLeast("m_LinearDrag", 0.0f, kLimit2D, 0.0f),
//         StoredChoice("m_Interpolate", 3, 0),
//     };
//     REGISTER_STORED_FIELD_RANGES(Rigidbody2D, kRigidbody2DRanges)

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>

class Object;

enum class StoredFieldRule : uint8_t
{
    // A float from low to high, ends included; a number never.
    kRange,
    // A float above low and below high, ends excluded.
    kBetween,
    // A float at least low, or +infinity (a break force that never breaks).
    kAtLeastOrInfinite,
    // A whole number (an int, a byte) from low to high: an enumeration's values, a count, an index.
    kWhole,
    // Any float but NaN, infinities included (a curve's slope at a stepped key).
    kNumber,
    // Nothing is checked: every value the field can hold is one the class takes, or behaves as
    // its default; `what` says why (the field sweep asks each field for a rule or this).
    kHarmless
};

struct StoredFieldRange
{
    const char* path;
    StoredFieldRule rule;
    double low;
    double high;
    double fallback;
    // The field in the line's words; null for the words of its path ("m_LinearDrag": "linear drag").
    const char* what = nullptr;
    // A whole number's values, where they are not every one from low to high: bit v for the value v
    // (from 0 to 63); 0 for all of the range.
    uint64_t members = 0;
};

// Any finite float.
constexpr double kStoredFloatLimit = 3.4028234663852886e38;

// The rule with the field named in the line by these words.
constexpr StoredFieldRange StoredNamed(StoredFieldRange rule, const char* what)
{
    rule.what = what;
    return rule;
}

constexpr StoredFieldRange StoredFinite(const char* path, double fallback, double limit = kStoredFloatLimit)
{
    return {path, StoredFieldRule::kRange, -limit, limit, fallback};
}
constexpr StoredFieldRange StoredAtLeast(const char* path, double low, double high, double fallback)
{
    return {path, StoredFieldRule::kRange, low, high, fallback};
}
constexpr StoredFieldRange StoredFromTo(const char* path, double low, double high, double fallback)
{
    return {path, StoredFieldRule::kRange, low, high, fallback};
}
constexpr StoredFieldRange StoredBetween(const char* path, double low, double high, double fallback)
{
    return {path, StoredFieldRule::kBetween, low, high, fallback};
}
constexpr StoredFieldRange StoredAtLeastOrInfinite(const char* path, double low, double fallback)
{
    return {path, StoredFieldRule::kAtLeastOrInfinite, low, 0.0, fallback};
}
constexpr StoredFieldRange StoredNumber(const char* path, double fallback)
{
    return {path, StoredFieldRule::kNumber, 0.0, 0.0, fallback};
}
// A field whose every value the class takes or mends itself, with the reason.
constexpr StoredFieldRange StoredHarmless(const char* path, const char* reason)
{
    return {path, StoredFieldRule::kHarmless, 0.0, 0.0, 0.0, reason};
}
// An enumeration of `count` values from 0.
constexpr StoredFieldRange StoredChoice(const char* path, int count, int fallback)
{
    return {path, StoredFieldRule::kWhole, 0.0, double(count - 1), double(fallback)};
}
constexpr StoredFieldRange StoredWhole(const char* path, int low, int high, int fallback)
{
    return {path, StoredFieldRule::kWhole, double(low), double(high), double(fallback)};
}
// A whole number that is one of a few values from 0 to 63 (flags taken one at a time: 0, 1, 2, 4, 8).
constexpr StoredFieldRange StoredOneOf(const char* path, uint64_t members, int fallback)
{
    int high = 0;
    for (int v = 0; v < 64; ++v)
        if ((members >> v) & 1u)
            high = v;
    StoredFieldRange rule{path, StoredFieldRule::kWhole, 0.0, double(high), double(fallback)};
    rule.members = members;
    return rule;
}
// Whether a whole number is one the rule's members name (any from low to high for a rule without).
bool StoredRuleHolds(const StoredFieldRange& rule, double value);

struct StoredFieldTable
{
    int classID;
    const StoredFieldRange* rules;
    size_t count;
};

// Declares the table for a class (and those derived from it); called from static registration.
void RegisterStoredFieldRanges(int classID, const StoredFieldRange* rules, size_t count);
// Whether the class or one of its bases declares a table.
bool HasStoredFieldRanges(int classID);
// The rule of the class (or its bases) that holds the number at that path, as the reader's levels
// name it ("m_LODs", "Array", "data", "screenRelativeHeight"), harmless ones included; null when
// none does. A float's rule for `whole` false, a whole number's for true; `nth` for the rules after
// the first, all of which the reader applies in turn.
const StoredFieldRange* FindStoredFieldRule(int classID, const char* const* path, int depth, bool whole, int nth = 0);
// A rule's bounds as a field of that type holds them: a float holds 0.1 as 0.100000001, which is
// what a file stores for the class's own 0.1, and the rule compares it so.
double StoredBoundOf(double bound, bool single);

template <size_t N>
struct StoredFieldRangesRegistrar
{
    StoredFieldRangesRegistrar(int classID, const StoredFieldRange (&rules)[N]) { RegisterStoredFieldRanges(classID, rules, N); }
};

#define REGISTER_STORED_FIELD_RANGES(CLASS, TABLE) \
    static const StoredFieldRangesRegistrar<std::size(TABLE)> g##CLASS##StoredFieldRanges(CLASS::GetClassIDStatic(), TABLE);

// A class with numbers in its stored form and no table, said beside the class with where its
// numbers are held instead: none of them is a quantity (identities, hashes, indices the class clamps
// where it uses them), or the class checks its own values as it reads or wakes and says what it put
// back in one line. The field sweep asks each class with numbers for a table or this.
enum class StoredValuesHeld : uint8_t
{
    kNoQuantities,
    kOwnCheck
};
struct StoredValuesDeclaration
{
    int classID;
    StoredValuesHeld held;
    // Why none is a quantity, or the function that checks them ("Rigidbody::CheckStoredValues").
    const char* where;
};
void DeclareStoredValues(int classID, StoredValuesHeld held, const char* where);
// The class's own declaration (not a base's: a derived class may store numbers of its own); null
// when it has none.
const StoredValuesDeclaration* FindStoredValuesDeclaration(int classID);

#define REGISTER_STORED_VALUES_WITHOUT_QUANTITIES(CLASS, WHY) \
    static const bool g##CLASS##StoredValues = (DeclareStoredValues(CLASS::GetClassIDStatic(), StoredValuesHeld::kNoQuantities, WHY), true);
#define REGISTER_STORED_VALUES_CHECKED_BY(CLASS, FUNCTION) \
    static const bool g##CLASS##StoredValues = (DeclareStoredValues(CLASS::GetClassIDStatic(), StoredValuesHeld::kOwnCheck, FUNCTION), true);

// The rules met while one object's stored form is read: the reader keeps the field path and checks
// every number against the rules of the object's class and its base classes.
class StoredFieldCheck
{
public:
    enum
    {
        kMaxDepth = 16,
        kMaxTables = 6
    };

    // Null when no class of the object's line declares a table: the reader then checks nothing.
    static StoredFieldCheck* Begin(StoredFieldCheck& storage, int classID);

    void Enter(const char* name)
    {
        if (m_Depth < kMaxDepth)
            m_Path[m_Depth] = name;
        ++m_Depth;
    }
    void Leave() { --m_Depth; }
    // A number the class's own reader took from the bytes without a transfer of its own (a curve's
    // keys read whole), checked under the field `name` of the current path.
    template <class T>
    void CheckField(T& value, const char* name)
    {
        Enter(name);
        Check(value);
        Leave();
    }

    template <class T>
    void Check(T& value)
    {
        if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
        {
            double number = double(value);
            if (CheckNumber(number, false, std::is_same_v<T, float>))
                value = T(number);
        }
        else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) <= 4)
        {
            double number = double(value);
            if (CheckNumber(number, true, false))
                value = T(number);
        }
    }
    // Every element of an array of numbers read whole, as if each were read alone.
    template <class T>
    void CheckEach(T* values, size_t count)
    {
        if (!AnyRuleUnderPath())
            return;
        Enter("data");
        for (size_t i = 0; i < count; ++i)
            Check(values[i]);
        Leave();
    }

    // What the class's own reader put back, for a value its table cannot bound alone (a rate that
    // only a clip of frames divides by), in the words of the object's one line: "its dense clip
    // sample rate 0, not above 0 for 9 frames, becomes 8".
    void NotePutBack(const std::string& what, const std::string& value, const std::string& range, const std::string& fallback);

    // Keeps what was put back for the object's line when it wakes; `inFile` is " in '<file>'" or
    // nothing.
    void Finish(int32_t instanceID, const char* className, const std::string& inFile);

private:
    bool CheckNumber(double& value, bool whole, bool single);
    friend const StoredFieldRange* FindStoredFieldRule(int, const char* const*, int, bool, int);
    bool AnyRuleUnderPath() const;
    const StoredFieldRange* Match(const StoredFieldRange& rule, int& restFrom) const;
    void Note(const StoredFieldRange& rule, int restFrom, const std::string& value, const std::string& range,
              const std::string& fallback);

    const StoredFieldTable* m_Tables[kMaxTables];
    int m_TableCount = 0;
    const char* m_Path[kMaxDepth];
    int m_Depth = 0;
    std::string m_Faults;
    int m_FaultCount = 0;
};

// A level of the field path that a transfer body opens without a transfer of its own (a stored
// vector read field by field under a name only the type tree records), so that the table's rules
// name it: "m_Bounds.m_Center" holds the x, y and z read inside the two scopes.
template <class TransferFunction>
class StoredFieldScope
{
public:
    StoredFieldScope(TransferFunction& transfer, const char* name)
    {
        if constexpr (requires { transfer.GetFieldCheck(); })
        {
            m_Check = transfer.GetFieldCheck();
            if (m_Check != nullptr)
                m_Check->Enter(name);
        }
    }
    ~StoredFieldScope()
    {
        if (m_Check != nullptr)
            m_Check->Leave();
    }
    StoredFieldScope(const StoredFieldScope&) = delete;
    StoredFieldScope& operator=(const StoredFieldScope&) = delete;

private:
    StoredFieldCheck* m_Check = nullptr;
};

// NotePutBack through the reader's transfer, where it has the check (nothing on any other transfer).
template <class TransferFunction>
void NoteStoredPutBack(TransferFunction& transfer, const std::string& what, const std::string& value, const std::string& range,
                       const std::string& fallback)
{
    if constexpr (requires { transfer.GetFieldCheck(); })
        if (StoredFieldCheck* check = transfer.GetFieldCheck())
            check->NotePutBack(what, value, range, fallback);
}

// Gives the line for what the reader put back in the object, once, as it wakes: the component's
// game object names it, else its own name. Nothing when all was in range.
void TellStoredFieldFaults(Object& object);
// What the reader put back in the object that it has not told yet, in the line's words (tests).
std::string PendingStoredFieldFaults(int32_t instanceID);
// Forgets what was kept for an object that never woke.
void ForgetStoredFieldFaults(int32_t instanceID);
