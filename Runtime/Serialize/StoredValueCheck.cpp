#include "Runtime/Serialize/StoredValueCheck.h"

#include <cfloat>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"

namespace
{
std::string Number(float value)
{
    return FormatString("%g", value);
}

std::string RangeText(float low, float high)
{
    if (high >= FLT_MAX)
        return "finite and at least " + Number(low);
    return "from " + Number(low) + " to " + Number(high);
}
} // namespace

void StoredValueCheck::Note(const char* what, const std::string& value, const std::string& range, const std::string& fallback)
{
    m_Faults += FormatString("%sits %s %s, not %s, becomes %s", m_Faults.empty() ? "" : "; ", what, value.c_str(), range.c_str(),
                             fallback.c_str());
}

void StoredValueCheck::Range(float& value, const char* what, float low, float high, float fallback)
{
    if (std::isfinite(value) && value >= low && value <= high)
        return;
    Note(what, Number(value), RangeText(low, high), Number(fallback));
    value = fallback;
}

void StoredValueCheck::RangeOrInfinite(float& value, const char* what, float low, float fallback)
{
    if (!std::isnan(value) && value >= low)
        return;
    Note(what, Number(value), "at least " + Number(low) + " or infinite", Number(fallback));
    value = fallback;
}

void StoredValueCheck::Between(float& value, const char* what, float low, float high, float fallback)
{
    if (std::isfinite(value) && value > low && value < high)
        return;
    Note(what, Number(value), high >= FLT_MAX ? "finite and above " + Number(low) : "above " + Number(low) + " and below " + Number(high),
         Number(fallback));
    value = fallback;
}

void StoredValueCheck::Whole(int& value, const char* what, int low, int high, int fallback)
{
    if (value >= low && value <= high)
        return;
    Note(what, std::to_string(value), FormatString("from %d to %d", low, high), std::to_string(fallback));
    value = fallback;
}

void StoredValueCheck::Finite(float& value, const char* what, float fallback)
{
    if (std::isfinite(value))
        return;
    Note(what, Number(value), "finite", Number(fallback));
    value = fallback;
}

void StoredValueCheck::Finite(Vector3f& value, const char* what, const Vector3f& fallback)
{
    if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z))
        return;
    const auto text = [](const Vector3f& v) { return FormatString("(%g, %g, %g)", v.x, v.y, v.z); };
    Note(what, text(value), "finite", text(fallback));
    value = fallback;
}

void StoredValueCheck::NoteChoice(int value, const char* what, int count, int fallback)
{
    Note(what, std::to_string(value), FormatString("from 0 to %d", count - 1), std::to_string(fallback));
}

void StoredValueCheck::Bits(int& value, const char* what, int mask)
{
    if ((value & ~mask) == 0)
        return;
    Note(what, FormatString("0x%x", unsigned(value)), FormatString("only the bits of 0x%x", unsigned(mask)),
         FormatString("0x%x", unsigned(value & mask)));
    value &= mask;
}

void StoredValueCheck::Report(const char* className, const char* gameObjectName, int32_t instanceID)
{
    Tell(FormatString("The %s of game object '%s'", className, gameObjectName), instanceID);
}

void StoredValueCheck::ReportAsset(const char* className, const char* assetName, int32_t instanceID)
{
    Tell(FormatString("The %s '%s'", className, assetName), instanceID);
}

void StoredValueCheck::Tell(const std::string& subject, int32_t instanceID)
{
    if (m_Faults.empty())
        return;
    ErrorStringObject(FormatString("%s%s has stored values out of range, each put back to its default: %s.", subject.c_str(),
                                   m_File.InFilePhrase().c_str(), m_Faults.c_str()),
                      instanceID);
    m_Faults.clear();
    m_Faults.shrink_to_fit();
}
