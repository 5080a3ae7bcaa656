/*
 * Builds, copies and compares the tree of nodes that describes an object's stored layout, and
 * holds the tables of old and new names. CopyFrom resets a tree and lets the object's own body
 * fill it through a TypeTreeTransfer. A node owns its children through raw pointers allocated
 * under kMemTypeTree, so copying, assigning and destroying share the same two helpers. The rename
 * tables are one registry for the whole process, taken without a lock here.
 */
#include "Runtime/Core/Transfer/TypeTree.h"

#include <cstring>
#include <map>
#include <set>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"

// Size, index and byte offset start at -1, which reads as "none"; BeginField sets the size to 0
// before the children's sizes are added up.
TypeTree::TypeTree()
    : m_Father(nullptr)
    , m_ByteSize(-1)
    , m_Index(-1)
    , m_IsArray(0)
    , m_Version(1)
    , m_MetaFlag(0)
    , m_ByteOffset(-1)
    , m_DirectPtr(nullptr)
{
}

TypeTree::~TypeTree()
{
    DestroyChildren();
}

// The copy starts without a father: CopyChildrenFrom sets it when the copy becomes somebody's
// child. Offset and data pointer come along and still refer to the source tree's object.
TypeTree::TypeTree(const TypeTree& other)
    : m_Father(nullptr)
    , m_Type(other.m_Type)
    , m_Name(other.m_Name)
    , m_ByteSize(other.m_ByteSize)
    , m_Index(other.m_Index)
    , m_IsArray(other.m_IsArray)
    , m_Version(other.m_Version)
    , m_MetaFlag(other.m_MetaFlag)
    , m_ByteOffset(other.m_ByteOffset)
    , m_DirectPtr(other.m_DirectPtr)
{
    CopyChildrenFrom(other);
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    // Without this test the next step would delete the very children that are about to be copied.
    if (this == &other)
        return *this;
    // The old children are gone before the other tree is read, so the other tree must not be a
    // node below this one.
    DestroyChildren();
    CopyChildrenFrom(other);
    m_Type = other.m_Type;
    m_Name = other.m_Name;
    m_ByteSize = other.m_ByteSize;
    m_Index = other.m_Index;
    m_IsArray = other.m_IsArray;
    m_Version = other.m_Version;
    m_MetaFlag = other.m_MetaFlag;
    return *this;
}

void TypeTree::CopyChildrenFrom(const TypeTree& other)
{
    m_Children.reserve(other.m_Children.size());
    for (const TypeTree* child : other.m_Children)
    {
        // The copy constructor copies the child's own children in turn, so this one call brings
        // the whole subtree; it leaves the father null, which the next line fills in.
        TypeTree* copy = VARAV_NEW(TypeTree, kMemTypeTree)(*child);
        copy->m_Father = this;
        m_Children.push_back(copy);
    }
}

void TypeTree::DestroyChildren()
{
    // Deleting a child runs its destructor, which deletes its children first. The list is emptied
    // afterwards, so a second call, such as the one from the destructor, finds nothing to free.
    for (TypeTree* child : m_Children)
        VARAV_DELETE(child, kMemTypeTree);
    m_Children.clear();
}

TypeTree& TypeTree::AddChild()
{
    // The list holds pointers, not nodes, so the returned reference stays valid when more children
    // are added.
    TypeTree* child = VARAV_NEW(TypeTree, kMemTypeTree)();
    child->m_Father = this;
    m_Children.push_back(child);
    return *child;
}

bool TypeTree::operator==(const TypeTree& other) const
{
    // The child counts are compared here, so the loop below can use one index for both lists.
    // Children are compared by position: the same fields in another order make the trees unequal.
    if (m_ByteSize != other.m_ByteSize || m_Name != other.m_Name || m_Type != other.m_Type ||
        m_Version != other.m_Version || (m_MetaFlag & kAlignBytesMetaFlag) != (other.m_MetaFlag & kAlignBytesMetaFlag) ||
        m_Children.size() != other.m_Children.size())
        return false;
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (!(*m_Children[i] == *other.m_Children[i]))
            return false;
    return true;
}

void TypeTree::CopyFrom(Object& object, TypeTree& tree, TransferFlags flags)
{
    // Every field is reset by hand because assigning a fresh tree would keep the father, the byte
    // offset and the data pointer.
    tree.DestroyChildren();
    tree.m_Father = nullptr;
    tree.m_Type.clear();
    tree.m_Name.clear();
    tree.m_ByteSize = -1;
    tree.m_Index = -1;
    tree.m_IsArray = 0;
    tree.m_Version = 1;
    tree.m_MetaFlag = 0;
    tree.m_ByteOffset = -1;
    tree.m_DirectPtr = nullptr;
    // The class size tells the transfer which addresses lie inside the object. For an unregistered
    // class it is 0, and no node gets a byte offset.
    const ClassInfo* info = Object::FindClassInfo(object.GetDynamicClassID());
    TypeTreeTransfer transfer(flags, tree, &object, info != nullptr ? info->size : 0);
    object.SerializeTypeTree(transfer);
}

const TypeTree* FindChildByDottedPath(const TypeTree& tree, const char* path)
{
    // The root's own name is not part of the path. For "m_Bounds.m_Center" the first segment is
    // the 8 bytes before the dot, looked up among the root's children, and the second is looked up
    // among the children of that match.
    const TypeTree* node = &tree;
    const char* segment = path;
    for (;;)
    {
        const char* dot = std::strchr(segment, '.');
        const size_t length = dot != nullptr ? static_cast<size_t>(dot - segment) : std::strlen(segment);
        const TypeTree* match = nullptr;
        for (const TypeTree* child : node->m_Children)
        {
            // Lengths are compared first, so "m_Center" does not match a longer name that begins
            // with it, and memcmp stays within the name.
            if (child->m_Name.size() == length && std::memcmp(child->m_Name.data(), segment, length) == 0)
            {
                match = child;
                break;
            }
        }
        if (match == nullptr)
            return nullptr;
        node = match;
        if (dot == nullptr)
            return node;
        segment = dot + 1;
    }
}

namespace
{
struct RenameTextLess
{
    // Compares the text, not the address, so equal names from different literals find the same
    // entry.
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct FieldRenameKey
{
    const char* className;
    const char* newFieldName;
    bool operator<(const FieldRenameKey& o) const
    {
        // The field names decide only when the class names are equal, which gives the map the
        // strict order it needs.
        const int c = std::strcmp(className, o.className);
        return c != 0 ? c < 0 : std::strcmp(newFieldName, o.newFieldName) < 0;
    }
};

// The texts are static and never copied.
struct RenameRegistry
{
    // One old type can have several new names ("Vector3f" gives "Vector2f" and "Vector4f");
    // entries with equal keys keep the order in which they were inserted.
    std::multimap<const char*, const char*, RenameTextLess> typeRenames;
    // Keyed by the new name, with the set of old ones; registering the same old name again changes
    // nothing.
    std::map<FieldRenameKey, std::set<const char*, RenameTextLess>> fieldRenames;
};

RenameRegistry& GetRenameRegistry()
{
    // Created on the first call, so static registrations in other source files can use it whatever
    // the order in which files are initialized.
    static RenameRegistry registry;
    return registry;
}
}

void RegisterAllowedTypeRename(const char* oldTypeName, const char* newTypeName)
{
    // Nothing filters repeats here: registering the same pair twice returns it twice.
    GetRenameRegistry().typeRenames.insert(std::make_pair(oldTypeName, newTypeName));
}

void RegisterAllowedFieldRename(const char* className, const char* oldFieldName, const char* newFieldName)
{
    GetRenameRegistry().fieldRenames[FieldRenameKey{className, newFieldName}].insert(oldFieldName);
}

void ClearAllowedRenames()
{
    GetRenameRegistry().typeRenames.clear();
    GetRenameRegistry().fieldRenames.clear();
}

std::vector<const char*> GetAllowedTypeRenames(const char* oldTypeName)
{
    std::vector<const char*> result;
    auto range = GetRenameRegistry().typeRenames.equal_range(oldTypeName);
    for (auto it = range.first; it != range.second; ++it)
        result.push_back(it->second);
    return result;
}

std::vector<const char*> GetAllowedFieldRenames(const char* className, const char* newFieldName)
{
    std::vector<const char*> result;
    auto& renames = GetRenameRegistry().fieldRenames;
    // Looked up with find, since the index operator would add an empty entry for every name asked
    // about.
    auto it = renames.find(FieldRenameKey{className, newFieldName});
    if (it != renames.end())
        result.assign(it->second.begin(), it->second.end());
    return result;
}

void RegisterSerializationTypeRenames()
{
    // A lookup takes one step and does not follow chains: "vector_map" gives "map", although "map"
    // in turn gives "vector".
    static const char* const kRenames[][2] = {
        {"PPtr<TransformComponent>", "PPtr<Transform>"},
        {"PPtr<FileTexture>", "PPtr<Texture2D>"},
        {"PPtr<FileTexture>", "PPtr<Texture>"},
        {"PPtr<Animation>", "PPtr<AnimationClip>"},
        {"PPtr<GOComponent>", "PPtr<Component>"},
        {"PPtr<Script>", "PPtr<TextAsset>"},
        {"UniqueIdentifier", "GUID"},
        {"Vector3f", "Vector2f"},
        {"Vector3f", "Vector4f"},
        {"vector_set", "set"},
        {"vector_map", "map"},
        {"map", "vector"},
        {"set", "vector"},
        {"list", "vector"},
        {"deque", "vector"},
        {"dynamic_array", "vector"},
        {"TypelessData", "dynamic_array"},
        {"tricky_vector", "vector"},
        {"PPtr<DataTemplate>", "PPtr<Prefab>"},
        {"PPtr<EditorExtension>", "PPtr<Object>"},
        {"GUIStyle", "vector"},
        {"Generic Mono", "GUIStyle"},
        {"Generic Mono", "RectOffset"},
        {"Generic Mono", "GUIStyleState"},
        {"PPtr<$Texture2D>", "PPtr<Texture2D>"},
        {"PPtr<$Font>", "PPtr<Font>"},
        {"PPtr<AvatarBodyMask>", "PPtr<AvatarMask>"},
        {"PPtr<AnimationSet>", "PPtr<AnimatorOverrideController>"},
        {"AvatarSkeletonMaskElement", "TransformMaskElement"},
        {"HumanLayerConstant", "LayerConstant"},
        {"PPtr<AnimatorController>", "PPtr<RuntimeAnimatorController>"},
    };
    for (const auto& rename : kRenames)
        RegisterAllowedTypeRename(rename[0], rename[1]);
}
