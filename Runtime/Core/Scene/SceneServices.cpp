#include "Runtime/Core/Scene/SceneServices.h"

namespace
{
SceneServices gSceneServices = {nullptr, nullptr, nullptr, nullptr};
}

void SetSceneServices(const SceneServices& services)
{
    gSceneServices = services;
}

const SceneServices& GetSceneServices()
{
    return gSceneServices;
}
