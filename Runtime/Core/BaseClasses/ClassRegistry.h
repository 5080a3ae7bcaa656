#pragma once
// Class records, the per-class start-up callbacks and the bit sets behind the class-derivation
// table (the test itself, IsDerivedFromClassID, is inlined from Object.h).

#include <cstdint>
#include <string>

#include "Runtime/Core/BaseClasses/Object.h"

struct ClassInfo
{
    const ClassInfo* base;
    Object::FactoryFunction* factory;
    int classID;
    std::string className;
    int size;
    bool isAbstract;
};

typedef void (*ClassCallback)();

// Logs "ClassID: %d is already registered. ClassID's have to be unique" when any callback of the
// class is already set; the later callbacks replace the earlier ones.
void RegisterClassCallbacks(int classID, ClassCallback registerCallback, ClassCallback initCallback,
                            ClassCallback postInitCallback, ClassCallback cleanupCallback);

// Word-packed bits; resizing keeps the old bits and fills new ones.
class ClassBitSet
{
public:
    ClassBitSet() : m_Words(nullptr), m_BitCount(0), m_WordCount(0) {}
    ~ClassBitSet();
    ClassBitSet(const ClassBitSet&) = delete;
    ClassBitSet& operator=(const ClassBitSet&) = delete;

    void Resize(uint32_t bits, bool fill);
    bool Test(uint32_t bit) const { return (m_Words[bit >> 5] >> (bit & 31)) & 1u; }
    void Set(uint32_t bit, bool value)
    {
        if (value)
            m_Words[bit >> 5] |= 1u << (bit & 31);
        else
            m_Words[bit >> 5] &= ~(1u << (bit & 31));
    }
    uint32_t BitCount() const { return m_BitCount; }
    uint32_t WordCount() const { return m_WordCount; }
    const uint32_t* Words() const { return m_Words; }

private:
    uint32_t* m_Words;
    uint32_t m_BitCount;
    uint32_t m_WordCount;
};

// Whether class ID i is registered (present bit), after Object::InitializeClasses.
bool IsClassIDPresent(int classID);

// Create and destroy the class and name maps and the two bit sets (label BaseObject).
void InitializeClassRegistry();
void DestroyClassRegistry();
