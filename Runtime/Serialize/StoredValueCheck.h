#pragma once
// Stored values of components and assets, checked as their stored form is read: a value outside its
// range is put back to its default, and what was wrong is kept for the one line the component gives
// when it wakes (the game object it names is not at hand while the file is read).

#include <cstdint>
#include <string>
#include <type_traits>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Serialize/StoredFileNote.h"

class StoredValueCheck
{
public:
    // A value that is not finite or lies outside [low, high] becomes `fallback`.
    void Range(float& value, const char* what, float low, float high, float fallback);
    // As Range, but +infinity is taken (a break force that never breaks).
    void RangeOrInfinite(float& value, const char* what, float low, float fallback);
    // A value that is not finite or not strictly between `low` and `high` becomes `fallback`.
    void Between(float& value, const char* what, float low, float high, float fallback);
    void Finite(float& value, const char* what, float fallback);
    void Finite(Vector3f& value, const char* what, const Vector3f& fallback);
    // An enumeration stored as an int (or a byte) of `count` values from 0.
    template <class Integer>
    void Choice(Integer& value, const char* what, int count, std::type_identity_t<Integer> fallback)
    {
        if (int(value) >= 0 && int(value) < count)
            return;
        NoteChoice(int(value), what, count, int(fallback));
        value = fallback;
    }
    // A count or index outside [low, high] becomes `fallback`.
    void Whole(int& value, const char* what, int low, int high, int fallback);
    // Notes a fault the caller has found and mended itself: "its <what> <value>, not <range>,
    // becomes <fallback>".
    void Note(const char* what, const std::string& value, const std::string& range, const std::string& fallback);
    // Bits outside `mask` are dropped.
    void Bits(int& value, const char* what, int mask);

    // Called where the stored form has been read: takes the file's note for the line.
    void TakeWhileRead(int32_t instanceID) { m_File.TakeWhileRead(instanceID); }
    bool Empty() const { return m_Faults.empty(); }
    // One line for the component: "The <class> of game object '<name>' in '<file>' has stored values
    // out of range, each put back to its default: its mass nan, not finite and at least 0, becomes
    // 1." Nothing when all was in range; then forgets them, so that the line comes once a load.
    void Report(const char* className, const char* gameObjectName, int32_t instanceID);
    // The same for an asset: "The <class> '<name>' in '<file>' has stored values ...".
    void ReportAsset(const char* className, const char* assetName, int32_t instanceID);
    const std::string& Faults() const { return m_Faults; }
    // " in '<file>'" for the object the check was taken for, or nothing.
    std::string InFilePhrase() const { return m_File.InFilePhrase(); }

private:
    void NoteChoice(int value, const char* what, int count, int fallback);
    void Tell(const std::string& subject, int32_t instanceID);
    std::string m_Faults;
    StoredFileNote m_File;
};

// Whether the transfer is the one that reads a stored form into the object.
template <class TransferFunction>
constexpr bool IsStoredFormRead()
{
    return TransferFunction::IsReading() && !TransferFunction::IsRemapPPtrTransfer() && !TransferFunction::IsTypeTreeTransfer();
}
