#pragma once
// What the delayed calls, instantiation and the authorization dialog need of the layers above the
// core: the time manager, immediate destruction and game-object creation of the player, and the
// script template copy of the scripting bridge. Each owner installs its entries at start-up. Until
// then the time stands at 0 in frame 0, destruction falls back to deleting the object, game objects
// cannot be created and script templates are not copied.

#include <cstdint>

class Object;
namespace Varav
{
class GameObject;
}

struct EngineServices
{
    // Seconds; inside the fixed-step loop the fixed-step time.
    double (*getCurrentTime)();
    int32_t (*getFrameCount)();
    // Null does nothing. The flag skips the required-component check.
    void (*destroyObjectImmediateChecked)(Object* object, bool skipRequiredComponentCheck);
    // A game object with the name and components of the named classes (list ended by null), or null.
    Varav::GameObject* (*newGameObjectWithComponents)(const char* name, const char* const* componentClassNames);
    // Gives a fresh script behaviour the template's script before its data is read.
    void (*setScriptFromTemplate)(Object& copy, Object& source);
};

void SetEngineServices(const EngineServices& services);
const EngineServices& GetEngineServices();

// Through the installed services, with the fallbacks above.
double GetCurrentEngineTime();
int32_t GetEngineFrameCount();
void DestroyObjectImmediateChecked(Object* object, bool skipRequiredComponentCheck);
