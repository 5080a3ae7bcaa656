#pragma once
// A ray-cast module for tests: it records each ray and answers whether it hits by a setting,
// installed for the life of the object (the previous module comes back afterwards).

#include <vector>

#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Core/Modules/IRaycast.h"

class FakeRaycast : public IRaycast
{
public:
    struct Cast
    {
        Ray ray;
        float distance;
        uint32_t layerMask;
    };

    FakeRaycast() : m_Previous(GetIRaycast()) { SetIRaycast(this); }
    ~FakeRaycast() override { SetIRaycast(m_Previous); }

    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastInterfaceHit& hit) override
    {
        casts.push_back(Cast{ray, maxDistance, layerMask});
        hit = RaycastInterfaceHit{};
        return hits;
    }

    bool hits = false;
    std::vector<Cast> casts;

private:
    IRaycast* m_Previous;
};
