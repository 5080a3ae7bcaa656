#pragma once
// One entry of a value table: which named value it is, of what kind, and where the values of a
// ValueArray keep it.

#include <cstdint>

class RelocatableBlobWriter;

namespace rezizuv
{
// The kinds of value; each kind lives in one slot of a ValueArray (bools and triggers share one).
enum ValueType : uint32_t
{
    kFloatType = 1,
    kIntType = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
    // A fresh entry: no slot, skipped by every operation until its kind is set.
    kLastType = 10,
};

struct ValueConstant
{
    uint32_t m_ID;
    uint32_t m_TypeID;
    uint32_t m_Type;
    uint32_t m_Index;

    ValueConstant() : m_ID(0), m_TypeID(0), m_Type(kLastType), m_Index(0) {}

    static const char* GetTypeString() { return "ValueConstant"; }
    enum { kBlobAlignment = 4 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter&) { return 16; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_TypeID, "m_TypeID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }
};
} // namespace rezizuv
