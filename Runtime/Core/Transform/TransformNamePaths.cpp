#include "Runtime/Core/Transform/TransformNamePaths.h"

#include <cstring>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"

namespace
{
int gPathLookupNesting = 0;

struct PathNestingScope
{
    PathNestingScope() { ++gPathLookupNesting; }
    ~PathNestingScope() { --gPathLookupNesting; }
};

size_t SegmentLength(const char* path, size_t length)
{
    const void* slash = std::memchr(path, '/', length);
    return slash != nullptr ? static_cast<size_t>(static_cast<const char*>(slash) - path) : length;
}

bool NameEquals(const char* name, const char* segment, size_t segmentLength)
{
    return std::strlen(name) == segmentLength && std::memcmp(name, segment, segmentLength) == 0;
}
}

Transform* Transform::FindChild(const char* path)
{
    return FindChild(path, std::strlen(path));
}

Transform* Transform::FindChild(const char* path, size_t length)
{
    PathNestingScope nesting;
    if (gPathLookupNesting > kMaxPathLookupNesting)
        return nullptr;
    if (length == 0)
        return this;

    if (length >= 2 && path[0] == '.' && path[1] == '.')
    {
        Transform* parent = GetParent();
        if (length == 2)
            return parent;
        if (path[2] == '/')
            return parent != nullptr ? parent->FindChild(path + 3, length - 3) : nullptr;
        // ".." followed by anything else is part of an ordinary name.
    }
    else if (path[0] == '/')
        return FindGameObjectByPath(path, length);

    const size_t segment = SegmentLength(path, length);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i].Get();
        if (child == nullptr || !NameEquals(child->GetName(), path, segment))
            continue;
        if (segment == length)
            return child;
        // Every sibling of that name is tried in turn.
        Transform* found = child->FindChild(path + segment + 1, length - segment - 1);
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

Transform* FindGameObjectByPath(const char* path)
{
    return FindGameObjectByPath(path, std::strlen(path));
}

Transform* FindGameObjectByPath(const char* path, size_t length)
{
    bool rootsOnly = false;
    if (length != 0 && path[0] == '/')
    {
        rootsOnly = true;
        ++path;
        --length;
    }
    Varav::GameObjectLists* lists = Varav::GetGameObjectLists();
    if (length == 0 || lists == nullptr)
        return nullptr;

    const size_t segment = SegmentLength(path, length);
    for (Varav::GameObjectListNode& head : lists->lists)
    {
        for (Varav::GameObjectListNode* node = head.next; node != &head; node = node->next)
        {
            Varav::GameObject* gameObject = node->owner;
            if (!NameEquals(gameObject->GetName(), path, segment))
                continue;
            Transform* transform = gameObject->GetTransformPtr();
            if (transform == nullptr || (rootsOnly && transform->GetParent() != nullptr))
                continue;
            if (segment == length)
            {
                if (gameObject->IsActive())
                    return transform;
                continue;
            }
            Transform* found = transform->FindChild(path + segment + 1, length - segment - 1);
            Varav::GameObject* foundObject = found != nullptr ? found->GetGameObjectPtr() : nullptr;
            if (foundObject != nullptr && foundObject->IsActive())
                return found;
        }
    }
    return nullptr;
}

std::string Transform::BuildPathFromAncestor(Transform* ancestor)
{
    if (ancestor == this)
        return std::string();
    // Names from the transform up to (not including) the ancestor, or to the root.
    std::vector<const char*> names;
    for (Transform* t = this; t != nullptr && t != ancestor; t = t->GetParent())
        names.push_back(t->GetName());
    std::string path;
    for (size_t i = names.size(); i-- > 0;)
    {
        path += names[i];
        if (i != 0)
            path += '/';
    }
    return path;
}

void AppendPathComponent(EngineString& path, const char* name)
{
    if (!path.empty())
        path.push_back('/');
    path.append(name, std::strlen(name));
}
