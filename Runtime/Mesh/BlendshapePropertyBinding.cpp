/*
 * Resolves a blend-shape curve in two stages and then reads or writes the weight by index.
 * GenerateBinding turns the path into a name hash, BindValue looks that hash up in the target's
 * mesh, and the resulting index is what the value accessors find in the bound curve. Two further
 * methods translate between serialized paths, which hold an index, and curve paths, which hold a
 * channel name. One shared instance serves all of this between initialisation and cleanup.
 */
#include "Runtime/Mesh/BlendshapePropertyBinding.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"

namespace
{
const char kCurvePrefix[] = "blendShape.";
const char kSerializedPrefix[] = "m_BlendShapeWeights.Array.data[";

BlendshapePropertyBinding* gBinding = nullptr;

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The cast is unchecked and relies on the binding being registered for the SkinnedMeshRenderer
// class only.
SkinnedMeshRenderer& Target(const BoundCurve& bound)
{
    return *static_cast<SkinnedMeshRenderer*>(bound.targetObject);
}
} // namespace

float BlendshapePropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    // In a bound curve the attribute is the channel index from BindValue, no longer the hash.
    return Target(bound).GetBlendShapeWeight(int(bound.attribute));
}

void BlendshapePropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    Target(bound).SetBlendShapeWeight(int(bound.attribute), value);
}

bool BlendshapePropertyBinding::GenerateBinding(const std::string& path, bool isReferenceCurve, uint32_t& attribute) const
{
    if (isReferenceCurve || !StartsWith(path.c_str(), kCurvePrefix))
        return false;
    // sizeof counts the closing zero, so this is 11: for "blendShape.Smile" only the five
    // characters of "Smile" are hashed.
    const size_t skip = sizeof(kCurvePrefix) - 1;
    attribute = path.size() > skip ? CRC32Finish(CRC32Update(CRC32Begin(), path.data() + skip, path.size() - skip)) : 0;
    return true;
}

int BlendshapePropertyBinding::BindValue(Object& target, uint32_t attribute, uint32_t& boundAttribute) const
{
    Mesh* mesh = static_cast<SkinnedMeshRenderer&>(target).GetMesh();
    if (mesh == nullptr)
        return kBindFailed;
    // The index belongs to the mesh the renderer has now, so the binding depends on that mesh's
    // channel order.
    const int index = mesh->GetBlendShapeData().FindChannelIndexByHash(attribute);
    if (index < 0)
        return kBindFailed;
    boundAttribute = uint32_t(index);
    return kBindFloatValue;
}

std::string BlendshapePropertyBinding::SerializedPathToCurveAttribute(Object& target, const char* path) const
{
    // The null test must precede the prefix comparison, and the class test must precede the cast
    // further down.
    if (path == nullptr || !StartsWith(path, kSerializedPrefix) || !target.IsDerivedFrom(SkinnedMeshRenderer::kClassID))
        return std::string();
    const char* digits = path + sizeof(kSerializedPrefix) - 1;
    char* end = nullptr;
    // For "m_BlendShapeWeights.Array.data[3]" parsing starts at the 3 and stops at the bracket. If
    // end has not moved, there was no number.
    const long n = std::strtol(digits, &end, 10);
    if (end == digits || n < 0)
        return std::string();
    Mesh* mesh = static_cast<SkinnedMeshRenderer&>(target).GetMesh();
    // Compared as long, before n is narrowed to int for the name lookup.
    if (mesh == nullptr || long(mesh->GetBlendShapeData().GetChannelCount()) <= n)
        return std::string();
    const char* name = mesh->GetBlendShapeData().GetChannelName(int(n));
    return std::string(kCurvePrefix) + (name != nullptr ? name : "");
}

std::string BlendshapePropertyBinding::CurveAttributeToSerializedPath(const BoundCurve& bound) const
{
    return std::string(kSerializedPrefix) + std::to_string(bound.attribute) + "]";
}

void InitializeBlendshapePropertyBinding()
{
    if (gBinding != nullptr)
        return;
    gBinding = VARAV_NEW(BlendshapePropertyBinding, kMemAnimation)();
    GenericBindingCache::RegisterIAnimationBinding(SkinnedMeshRenderer::kClassID, BlendshapePropertyBinding::kCustomBindingType, gBinding);
}

void CleanupBlendshapePropertyBinding()
{
    if (gBinding == nullptr)
        return;
    // Unregistered before it is deleted, so the cache does not keep a pointer to freed memory.
    // Clearing gBinding afterwards lets a later initialisation create it anew.
    GenericBindingCache::RegisterIAnimationBinding(SkinnedMeshRenderer::kClassID, BlendshapePropertyBinding::kCustomBindingType, nullptr);
    VARAV_DELETE(gBinding, kMemAnimation);
    gBinding = nullptr;
}
