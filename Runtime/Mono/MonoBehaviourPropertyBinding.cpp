#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

#include <cstring>

#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace behaviour_binding_detail
{
MonoBehaviourPropertyBinding* gBehaviourBinding = nullptr;

MonoBehaviour& BoundBehaviour(const BoundCurve& bound)
{
    return *static_cast<MonoBehaviour*>(bound.targetObject);
}
} // namespace behaviour_binding_detail

using behaviour_binding_detail::BoundBehaviour;

float MonoBehaviourPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    return BoundBehaviour(bound).GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    BoundBehaviour(bound).SetEnabled(value > 0.001f || value < -0.001f);
}

void MonoBehaviourPropertyBinding::SetPPtrValue(const BoundCurve&, int32_t) const {}

int32_t MonoBehaviourPropertyBinding::GetPPtrValue(const BoundCurve&) const
{
    return 0;
}

bool MonoBehaviourPropertyBinding::GenerateBinding(const std::string& path, bool isReferenceCurve, uint32_t& attribute) const
{
    if (isReferenceCurve || path != "m_Enabled")
        return false;
    attribute = CRC32Finish(CRC32Update(CRC32Begin(), path.data(), path.size()));
    return true;
}

int MonoBehaviourPropertyBinding::BindValue(Object&, uint32_t attribute, uint32_t& boundAttribute) const
{
    boundAttribute = attribute;
    return kBindBoolValue;
}

std::string MonoBehaviourPropertyBinding::SerializedPathToCurveAttribute(Object&, const char*) const
{
    return std::string();
}

std::string MonoBehaviourPropertyBinding::CurveAttributeToSerializedPath(const BoundCurve&) const
{
    return std::string();
}

void RegisterMonoBehaviourPropertyBinding()
{
    using behaviour_binding_detail::gBehaviourBinding;
    if (gBehaviourBinding == nullptr)
        gBehaviourBinding = VARAV_NEW(MonoBehaviourPropertyBinding, kMemAnimation)();
    GenericBindingCache::RegisterIAnimationBinding(MonoBehaviour::kClassID, MonoBehaviourPropertyBinding::kCustomBindingType, gBehaviourBinding);
}

void UnregisterMonoBehaviourPropertyBinding()
{
    using behaviour_binding_detail::gBehaviourBinding;
    if (gBehaviourBinding == nullptr)
        return;
    GenericBindingCache::RegisterIAnimationBinding(MonoBehaviour::kClassID, MonoBehaviourPropertyBinding::kCustomBindingType, nullptr);
    VARAV_DELETE(gBehaviourBinding, kMemAnimation);
    gBehaviourBinding = nullptr;
}
