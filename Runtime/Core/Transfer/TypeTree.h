#pragma once
// The serialized layout of one class: one node per field, in transfer order. Built by running a
// class's transfer body with a TypeTreeTransfer. The data pointers and byte offsets refer to the
// object the tree was built from and mean nothing once that object changes.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Transfer/TransferFlags.h"

class Object;

class TypeTree
{
public:
    // Names hold arbitrary bytes and their length; like the nodes they live under the TypeTree label.
    typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemTypeTree, 16>> String;
    typedef std::vector<TypeTree*, stl_allocator<TypeTree*, kMemTypeTree, 16>> Children;

    TypeTree();
    ~TypeTree();
    // Deep copy; each copied node's father is its parent in the copy.
    TypeTree(const TypeTree& other);
    // Copies the children deeply and every field but the father, byte offset and data pointer,
    // which the target keeps.
    TypeTree& operator=(const TypeTree& other);

    // Byte size, names, version, the 0x4000 meta bit and the children in order; index, other meta
    // bits, byte offset and data pointer are not compared.
    bool operator==(const TypeTree& other) const;
    bool operator!=(const TypeTree& other) const { return !(*this == other); }

    void DestroyChildren();
    // Appends a default node as the last child; the node is owned by this one.
    TypeTree& AddChild();

    // Resets the tree to a fresh node and fills it from the object's type-tree body.
    static void CopyFrom(Object& object, TypeTree& tree, TransferFlags flags);

    Children m_Children;
    TypeTree* m_Father;
    String m_Type;
    String m_Name;
    int32_t m_ByteSize;
    int32_t m_Index;
    int32_t m_IsArray;
    int32_t m_Version;
    TransferMetaFlags m_MetaFlag;
    int32_t m_ByteOffset;
    void* m_DirectPtr;

private:
    void CopyChildrenFrom(const TypeTree& other);
};

// Walks down along field names separated by "."; each segment takes the first child whose name
// equals it exactly. Null as soon as a segment has no match.
const TypeTree* FindChildByDottedPath(const TypeTree& tree, const char* path);

// Names under which older data may be read. Nothing here reads stored type trees, but class
// registrations declare their renames through these calls.
void RegisterAllowedTypeRename(const char* oldTypeName, const char* newTypeName);
void RegisterAllowedFieldRename(const char* className, const char* oldFieldName, const char* newFieldName);
void RegisterSerializationTypeRenames();
void ClearAllowedRenames();
// New names registered for an old type name, in registration order.
std::vector<const char*> GetAllowedTypeRenames(const char* oldTypeName);
// Old field names registered for (class, new field name), in byte order.
std::vector<const char*> GetAllowedFieldRenames(const char* className, const char* newFieldName);
