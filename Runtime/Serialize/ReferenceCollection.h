#pragma once
// Collects every object reachable from an object through strong references (meta flag 0x40),
// loading objects from storage as it goes. Each object is visited once, so cycles end.

#include <cstdint>
#include <set>

#include "Runtime/Core/Transfer/GenerateIDFunctor.h"

class Object;

class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<int32_t>& ids) : m_IDs(&ids) {}
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override;

private:
    std::set<int32_t>* m_IDs;
};

void CollectInstanceID(Object& object, std::set<int32_t>& ids);
