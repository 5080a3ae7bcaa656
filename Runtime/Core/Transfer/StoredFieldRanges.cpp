/*
 * Checks an object's stored numbers against rules registered per class, replaces each one that
 * breaks a rule with that rule's fallback, and keeps the wording for a later error line. Begin
 * picks the tables that apply to a class, and CheckNumber matches their paths against the names
 * entered so far. Faults collect in the check itself until Finish files them by instance ID in a
 * map guarded by gPendingLock. TellStoredFieldFaults removes and logs an entry;
 * ForgetStoredFieldFaults drops it unlogged. Registration takes no lock, so it must be over before
 * other threads run checks.
 */
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Utilities/Word.h"

namespace
{
// Tables are declared by static registration, before anything can allocate through the engine's
// allocators; a fixed store holds them.
constexpr size_t kMaxStoredFieldTables = 160;
StoredFieldTable gTables[kMaxStoredFieldTables];
// Constant-initialized, so it is already 0 when static registration in another source file runs
// first.
size_t gTableCount = 0;

constexpr size_t kMaxStoredValuesDeclarations = 64;
StoredValuesDeclaration gDeclarations[kMaxStoredValuesDeclarations];
size_t gDeclarationCount = 0;

// A damaged object may hold thousands of bad numbers (every bind pose of a mesh): the line spells
// the first few and counts the rest.
constexpr int kFaultsSpelled = 6;

// One object's faults, already worded, between Finish and the telling. A filed entry never has
// empty faults, which is how Finish recognises a new one.
struct PendingFaults
{
    std::string className;
    std::string inFile;
    std::string faults;
};

std::mutex gPendingLock;
// Callers must hold gPendingLock. The map is never destroyed, so it stays usable during static
// destruction.
std::unordered_map<int32_t, PendingFaults>& Pending()
{
    static std::unordered_map<int32_t, PendingFaults>* pending = new std::unordered_map<int32_t, PendingFaults>();
    return *pending;
}
// Number of entries in the map, changed only under gPendingLock. Reading it first lets callers
// skip the lock when nothing is pending.
std::atomic<int> gPendingCount{0};

// Names of the levels a container adds, such as the "data" passed for each array element. Rule
// paths leave them out, so matching and wording skip them.
bool IsElementLevel(const char* name)
{
    return std::strcmp(name, "data") == 0 || std::strcmp(name, "Array") == 0;
}

// "m_LinearDrag" as "linear drag".
void AppendWords(std::string& out, const char* name, size_t length)
{
    size_t i = 0;
    if (length >= 2 && name[0] == 'm' && name[1] == '_')
        i = 2;
    if (!out.empty())
        out += ' ';
    for (size_t start = i; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The first character after any "m_" sees a space before it, so no second space is added
        // there.
        const unsigned char before = i > start ? static_cast<unsigned char>(name[i - 1]) : ' ';
        // A capital starts a word and is lowered; one of a run of capitals ("AABB") is kept.
        const bool nextUpper = i + 1 < length && std::isupper(static_cast<unsigned char>(name[i + 1]));
        const bool nextLower = i + 1 < length && std::islower(static_cast<unsigned char>(name[i + 1]));
        // "LODs": a run's plural s is no new word.
        const bool plural = nextLower && name[i + 1] == 's' && (i + 2 >= length || !std::islower(static_cast<unsigned char>(name[i + 2])));
        const bool runOfCapitals = nextUpper || (std::isupper(before) && (!nextLower || plural));
        // The last capital of a run that a word follows starts that word: "UVModule" is "UV module".
        if (std::isupper(c) && before != ' ' && (!std::isupper(before) || !runOfCapitals))
            out += ' ';
        out += char(std::isupper(c) && !runOfCapitals ? std::tolower(c) : c);
    }
}

// Whole numbers print in full: "%g" keeps six digits and would show 16777216 as 1.67772e+07.
std::string Number(double value, bool whole)
{
    if (whole && std::isfinite(value))
        return FormatString("%.0f", value);
    return FormatString("%g", value);
}
} // namespace

// Only the pointer to the rules is kept, so the array must live as long as the checks do. Once the
// store is full, further tables are ignored.
void RegisterStoredFieldRanges(int classID, const StoredFieldRange* rules, size_t count)
{
    if (gTableCount < kMaxStoredFieldTables)
        gTables[gTableCount++] = StoredFieldTable{classID, rules, count};
}

void DeclareStoredValues(int classID, StoredValuesHeld held, const char* where)
{
    if (gDeclarationCount < kMaxStoredValuesDeclarations)
        gDeclarations[gDeclarationCount++] = StoredValuesDeclaration{classID, held, where};
}

// Looks for the exact class ID and, unlike the range tables, does not consider base classes. If a
// class was declared twice, the first declaration is returned.
const StoredValuesDeclaration* FindStoredValuesDeclaration(int classID)
{
    for (size_t i = 0; i < gDeclarationCount; ++i)
        if (gDeclarations[i].classID == classID)
            return &gDeclarations[i];
    return nullptr;
}

// Collects the tables of the class and of its base classes, up to kMaxTables, in registration
// order. Null means that no table applies and there is nothing to check.
StoredFieldCheck* StoredFieldCheck::Begin(StoredFieldCheck& storage, int classID)
{
    storage.m_TableCount = 0;
    storage.m_Depth = 0;
    for (size_t i = 0; i < gTableCount && storage.m_TableCount < kMaxTables; ++i)
        if (gTables[i].classID == classID || IsDerivedFromClassID(classID, gTables[i].classID))
            storage.m_Tables[storage.m_TableCount++] = &gTables[i];
    return storage.m_TableCount != 0 ? &storage : nullptr;
}

// Whether the rule's path leads to the field being read (or is the field), and the index of the
// first level of the field's path below the rule's.
const StoredFieldRange* StoredFieldCheck::Match(const StoredFieldRange& rule, int& restFrom) const
{
    // Walks rule and field path together. Rule "a.b" against the path a, Array, data, b, x matches
    // with restFrom 4, leaving x as the rest. An empty rule path matches every field.
    const int depth = m_Depth < kMaxDepth ? m_Depth : kMaxDepth;
    const char* at = rule.path;
    int i = 0;
    while (*at != 0)
    {
        while (i < depth && IsElementLevel(m_Path[i]))
            ++i;
        // The field path ended first, so the field lies above the place the rule names.
        if (i >= depth)
            return nullptr;
        // "*" stands for any one name (the layers of a table named each by its own name).
        const bool any = at[0] == '*' && (at[1] == 0 || at[1] == '.');
        const size_t n = any ? 1 : std::strlen(m_Path[i]);
        // The name must end where the rule's segment ends: without the second test, a field
        // "m_Size" would match a rule for "m_SizeDelta".
        if (!any && (std::strncmp(at, m_Path[i], n) != 0 || (at[n] != 0 && at[n] != '.')))
            return nullptr;
        at += n;
        if (*at == '.')
            ++at;
        ++i;
    }
    restFrom = i;
    return &rule;
}

// Counts rules of every kind, kHarmless included, so true does not mean that CheckNumber would
// test the field.
bool StoredFieldCheck::AnyRuleUnderPath() const
{
    int restFrom = 0;
    for (int t = 0; t < m_TableCount; ++t)
        for (size_t r = 0; r < m_Tables[t]->count; ++r)
            if (Match(m_Tables[t]->rules[r], restFrom) != nullptr)
                return true;
    return false;
}

double StoredBoundOf(double bound, bool single)
{
    // Infinite bounds and those beyond kStoredFloatLimit are returned unchanged instead of being
    // forced through float.
    if (!single || !std::isfinite(bound) || std::fabs(bound) > kStoredFloatLimit)
        return bound;
    return double(float(bound));
}

// members is a bit set of allowed values, and 0 allows any. With members 11 (bits 0, 1 and 3), the
// values 0, 1 and 3 hold, while 2 and 1.5 do not.
bool StoredRuleHolds(const StoredFieldRange& rule, double value)
{
    if (rule.members == 0)
        return true;
    // The range tests come first because NaN must fail before the conversion to int, and a shift
    // by 64 or more is undefined.
    return value >= 0 && value < 64 && value == std::floor(value) && ((rule.members >> int(value)) & 1u) != 0;
}

bool HasStoredFieldRanges(int classID)
{
    for (size_t i = 0; i < gTableCount; ++i)
        if (gTables[i].classID == classID || IsDerivedFromClassID(classID, gTables[i].classID))
            return true;
    return false;
}

// Finds the nth matching rule, counting from 0 across the class's tables in the order CheckNumber
// uses. Null means there are fewer matches.
const StoredFieldRange* FindStoredFieldRule(int classID, const char* const* path, int depth, bool whole, int nth)
{
    StoredFieldCheck storage;
    StoredFieldCheck* check = StoredFieldCheck::Begin(storage, classID);
    if (check == nullptr)
        return nullptr;
    for (int i = 0; i < depth; ++i)
        check->Enter(path[i]);
    for (int t = 0; t < check->m_TableCount; ++t)
        for (size_t r = 0; r < check->m_Tables[t]->count; ++r)
        {
            const StoredFieldRange& rule = check->m_Tables[t]->rules[r];
            // A kHarmless rule passes for whole and fractional fields alike, whereas CheckNumber
            // skips it.
            if (rule.rule != StoredFieldRule::kHarmless && (rule.rule == StoredFieldRule::kWhole) != whole)
                continue;
            int restFrom = 0;
            // nth drops only on a match, because && leaves the right side unevaluated otherwise.
            if (check->Match(rule, restFrom) != nullptr && nth-- == 0)
                return &rule;
        }
    return nullptr;
}

// Tests value against every matching rule and returns whether it was replaced, in which case the
// caller has the fallback in value. whole selects the kWhole rules or the others; single says the
// value was stored as a float.
bool StoredFieldCheck::CheckNumber(double& value, bool whole, bool single)
{
    bool changed = false;
    for (int t = 0; t < m_TableCount; ++t)
        for (size_t r = 0; r < m_Tables[t]->count; ++r)
        {
            const StoredFieldRange& rule = m_Tables[t]->rules[r];
            if (rule.rule == StoredFieldRule::kHarmless || (rule.rule == StoredFieldRule::kWhole) != whole)
                continue;
            int restFrom = 0;
            if (Match(rule, restFrom) == nullptr)
                continue;
            bool good = false;
            std::string range;
            // A bound as the stored type holds it: the float a file holds for the class's own 0.1 or
            // 1e-4 lies just past the double.
            const double low = StoredBoundOf(rule.low, single), high = StoredBoundOf(rule.high, single);
            switch (rule.rule)
            {
            case StoredFieldRule::kRange:
            case StoredFieldRule::kWhole:
                good = std::isfinite(value) && value >= low && value <= high && StoredRuleHolds(rule, value);
                if (rule.members != 0)
                {
                    // The text starts at six characters, so the first value follows a space and
                    // later ones a comma: members 11 gives "one of 0, 1, 3".
                    range = "one of";
                    for (int v = 0; v < 64; ++v)
                        if ((rule.members >> v) & 1u)
                            range += (range.size() > 6 ? ", " : " ") + std::to_string(v);
                }
                else if (whole)
                    range = "from " + Number(rule.low, true) + " to " + Number(rule.high, true);
                else if (rule.high >= kStoredFloatLimit)
                    range = rule.low <= -kStoredFloatLimit ? "finite" : "finite and at least " + Number(rule.low, false);
                else
                    range = "from " + Number(rule.low, false) + " to " + Number(rule.high, false);
                break;
            case StoredFieldRule::kBetween:
                // Both bounds are excluded here, unlike in kRange.
                good = std::isfinite(value) && value > low && value < high;
                range = rule.high >= kStoredFloatLimit ? "finite and above " + Number(rule.low, false)
                                                       : "above " + Number(rule.low, false) + " and below " + Number(rule.high, false);
                break;
            case StoredFieldRule::kNumber:
                // Infinities pass; only NaN is refused.
                good = !std::isnan(value);
                range = "a number";
                break;
            case StoredFieldRule::kHarmless:
                good = true;
                break;
            case StoredFieldRule::kAtLeastOrInfinite:
                // Positive infinity passes the comparison, so only NaN and values below the bound
                // fail.
                good = !std::isnan(value) && value >= low;
                range = "at least " + Number(rule.low, false) + " or infinite";
                break;
            }
            if (good)
                continue;
            Note(rule, restFrom, Number(value, whole), range, Number(rule.fallback, whole));
            // Rules that follow test this fallback, not the number that was read.
            value = rule.fallback;
            changed = true;
        }
    return changed;
}

// Words one fault, for example "its linear drag -1, not finite and at least 0, becomes 0". The
// name comes from rule.what, or else from the rule's path, followed by the levels below it.
void StoredFieldCheck::Note(const StoredFieldRange& rule, int restFrom, const std::string& value, const std::string& range,
                            const std::string& fallback)
{
    // The count rises even when nothing is spelled, since Finish derives the "more" figure from
    // it.
    if (m_FaultCount++ >= kFaultsSpelled)
        return;
    std::string what = rule.what != nullptr ? rule.what : "";
    int level = 0;
    const int depth = m_Depth < kMaxDepth ? m_Depth : kMaxDepth;
    for (const char* at = rule.what != nullptr ? "" : rule.path; *at != 0;)
    {
        const char* end = std::strchr(at, '.');
        const size_t n = end != nullptr ? size_t(end - at) : std::strlen(at);
        // Skips the same levels as Match, so that level still points at the name a "*" stood for.
        while (level < depth && IsElementLevel(m_Path[level]))
            ++level;
        // A "*" is worded by the name it stood for.
        if (n == 1 && at[0] == '*' && level < depth)
            AppendWords(what, m_Path[level], std::strlen(m_Path[level]));
        else
            AppendWords(what, at, n);
        ++level;
        at += n;
        if (*at == '.')
            ++at;
    }
    for (int i = restFrom; i < depth; ++i)
        if (!IsElementLevel(m_Path[i]))
            AppendWords(what, m_Path[i], std::strlen(m_Path[i]));
    m_Faults += FormatString("%sits %s %s, not %s, becomes %s", m_Faults.empty() ? "" : "; ", what.c_str(), value.c_str(), range.c_str(),
                             fallback.c_str());
}

// Adds a fault whose texts the caller has already worded, sharing the count and the limit with
// Note.
void StoredFieldCheck::NotePutBack(const std::string& what, const std::string& value, const std::string& range, const std::string& fallback)
{
    if (m_FaultCount++ >= kFaultsSpelled)
        return;
    m_Faults += FormatString("%sits %s %s, not %s, becomes %s", m_Faults.empty() ? "" : "; ", what.c_str(), value.c_str(), range.c_str(),
                             fallback.c_str());
}

void StoredFieldCheck::Finish(int32_t instanceID, const char* className, const std::string& inFile)
{
    if (m_FaultCount == 0)
        return;
    // With 9 faults, six are spelled and this adds "; and 3 more".
    if (m_FaultCount > kFaultsSpelled)
        m_Faults += FormatString("; and %d more", m_FaultCount - kFaultsSpelled);
    std::lock_guard<std::mutex> hold(gPendingLock);
    PendingFaults& pending = Pending()[instanceID];
    // An ID that already has an entry gets its texts overwritten, not extended, and must not be
    // counted twice.
    if (pending.faults.empty())
        gPendingCount.fetch_add(1);
    pending.className = className;
    pending.inFile = inFile;
    pending.faults = std::move(m_Faults);
    // A moved-from string has unspecified content, so it is cleared before the check collects
    // again.
    m_Faults.clear();
    m_FaultCount = 0;
}

void TellStoredFieldFaults(Object& object)
{
    // A relaxed read is enough, since the entry itself is read only under the lock.
    if (gPendingCount.load(std::memory_order_relaxed) == 0)
        return;
    PendingFaults faults;
    {
        std::lock_guard<std::mutex> hold(gPendingLock);
        auto it = Pending().find(object.GetInstanceID());
        if (it == Pending().end())
            return;
        // Moved out and erased under the lock, so an entry is told once. Logging happens after the
        // lock is released, because std::mutex is not recursive and code reached from the log may
        // ask for pending faults.
        faults = std::move(it->second);
        Pending().erase(it);
        gPendingCount.fetch_sub(1);
    }
    const char* name = object.GetName();
    std::string subject;
    if (dynamic_cast<Varav::Component*>(&object) != nullptr)
        subject = FormatString("The %s of game object '%s'", faults.className.c_str(), name != nullptr ? name : "");
    else if (name != nullptr && name[0] != 0)
        subject = FormatString("The %s '%s'", faults.className.c_str(), name);
    else
        subject = FormatString("A %s", faults.className.c_str());
    // inFile follows the subject with no separator, so its text has to bring its own.
    ErrorStringObject(FormatString("%s%s has stored values out of range, each put back to its default: %s.", subject.c_str(),
                                   faults.inFile.c_str(),
                                   faults.faults.c_str()),
                      object.GetInstanceID());
}

// Returns a copy and leaves the entry in place, so the faults can still be told later. Empty when
// nothing is pending for the ID.
std::string PendingStoredFieldFaults(int32_t instanceID)
{
    std::lock_guard<std::mutex> hold(gPendingLock);
    auto it = Pending().find(instanceID);
    return it != Pending().end() ? it->second.faults : std::string();
}

void ForgetStoredFieldFaults(int32_t instanceID)
{
    if (gPendingCount.load(std::memory_order_relaxed) == 0)
        return;
    std::lock_guard<std::mutex> hold(gPendingLock);
    // erase returns how many entries it removed, so an unknown ID leaves the count alone.
    if (Pending().erase(instanceID) != 0)
        gPendingCount.fetch_sub(1);
}
