#pragma once
// One entry of a muscle clip's value table: which bound value it is and of what kind.

#include <cstdint>

struct ValueConstant
{
    uint32_t m_ID;
    uint32_t m_TypeID;
    uint32_t m_Type;
    uint32_t m_Index;

    // Kind 10 is a float value, the kind of every entry until the animator layer says otherwise.
    ValueConstant() : m_ID(0), m_TypeID(0), m_Type(10), m_Index(0) {}
};
