/*
 * Holds one process-wide table of function pointers and forwards time, frame and destruction
 * requests to it, using a fallback wherever an entry is null.
 */
#include "Runtime/Core/Misc/EngineServices.h"

#include "Runtime/Core/BaseClasses/Object.h"

namespace
{
EngineServices gServices = {};
}

void SetEngineServices(const EngineServices& services)
{
    // Replaces the whole table, so an owner adding its entries starts from a copy of
    // GetEngineServices.
    gServices = services;
}

const EngineServices& GetEngineServices()
{
    return gServices;
}

double GetCurrentEngineTime()
{
    return gServices.getCurrentTime != nullptr ? gServices.getCurrentTime() : 0.0;
}

int32_t GetEngineFrameCount()
{
    return gServices.getFrameCount != nullptr ? gServices.getFrameCount() : 0;
}

void DestroyObjectImmediateChecked(Object* object, bool skipRequiredComponentCheck)
{
    if (object == nullptr)
        return;
    if (gServices.destroyObjectImmediateChecked != nullptr)
        gServices.destroyObjectImmediateChecked(object, skipRequiredComponentCheck);
    else
        DeleteObject(object);
}
