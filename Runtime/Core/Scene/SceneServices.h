#pragma once
// What the scene objects need of subsystems that sit above the core: the add-component rules of
// the player, the script execution order of the scripting bridge, and the UI rect component's
// placement around re-parenting. Each owner installs its functions at start-up; until then every
// entry is null and the scene behaves as if the feature did not exist (no rules, order 0, no rect
// components).

#include <cstdint>
#include <vector>

class Object;
struct Vector3f;
namespace Varav
{
class Component;
}

struct SceneServices
{
    // The class IDs registered under a class ID by the add-component rules; an empty list when none.
    void (*findConflictingClassIDs)(int classID, std::vector<int>& result);
    // The execution order of a script instance's script; 0 without a script.
    int (*getScriptExecutionOrder)(Object& scriptInstance);
    // The rect component records its rectangle and the world position before its transform is
    // re-parented, and restores them afterwards. The rectangle is four floats.
    void (*savePlacementForReparent)(Varav::Component& rectTransform, Vector3f& worldPosition, float rect[4]);
    void (*restorePlacementAfterReparent)(Varav::Component& rectTransform, const Vector3f& worldPosition,
                                          const float rect[4]);
};

void SetSceneServices(const SceneServices& services);
const SceneServices& GetSceneServices();

enum
{
    kRectTransformClassID = 224,
    kMonoBehaviourClassID = 114
};
