#pragma once
// Callback of a reference visit: given a reference's instance ID and the meta flags current at
// the reference, answers the ID to store back (when the visit writes back).

#include <cstdint>

#include "Runtime/Core/Transfer/TransferFlags.h"

class GenerateIDFunctor
{
public:
    virtual int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) = 0;
    virtual ~GenerateIDFunctor() {}
};
