/*
 * Stores an object's name as a heap copy, or as a pointer to one shared empty text, so that m_Name
 * is never null and unnamed objects allocate nothing.
 */
#include "Runtime/Core/NamedObject/NamedObject.h"

#include "Runtime/Core/Transfer/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(NamedObject)

namespace
{
char gEmptyName[1] = {0};
}

NamedObject::NamedObject(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode), m_Name(gEmptyName)
{
}

NamedObject::~NamedObject()
{
    ReleaseName();
}

void NamedObject::ReleaseName()
{
    // The address, not the content, tells whether the text is owned; the shared array must never
    // reach the free call.
    if (m_Name != gEmptyName)
        VARAV_FREE(GetMemoryLabel(), m_Name);
    m_Name = gEmptyName;
}

void NamedObject::AssignName(const char* text, size_t length)
{
    if (std::strlen(m_Name) == length && std::memcmp(m_Name, text, length) == 0)
        return;
    ReleaseName();
    if (length == 0)
        return;
    char* copy = static_cast<char*>(VARAV_MALLOC(GetMemoryLabel(), length + 1));
    std::memcpy(copy, text, length);
    copy[length] = 0;
    m_Name = copy;
}

void NamedObject::SetName(const char* name)
{
    AssignName(name, name != nullptr ? std::strlen(name) : 0);
}


IMPLEMENT_OBJECT_SERIALIZE(NamedObject)
