#pragma once
// Frees every loaded asset that nothing in the running game still refers to: a mark-and-sweep
// pass over all registered objects. Roots are the scene's components, asset bundles, objects
// flagged not to be saved (hide flag 4), the managers and, when managed references are traced,
// whatever managed static fields and script instances reach. Scene game objects and transforms
// are never candidates; leaf classes (ShouldSkipReferenceTracing) are marked but never walked,
// so an asset that only an asset bundle's or the resource catalogue's lists name is unloaded.
// Main thread only.
//
// The same file supplies the batch deletion under the object-map lock that object destruction
// uses.

#include <cstdint>

class Object;

// What the sweep needs of the scripting bridge. The bridge installs the functions when the runtime
// starts; with none installed managed references are not traced and script behaviours are walked
// like any other object.
struct UnusedAssetScriptingHooks
{
    // A walk of the managed heap that reports reached VaravEngine.Object instances to the callback
    // in batches. Entries with bit 0 set are not engine objects and are skipped. Null when the
    // runtime cannot walk.
    void* (*beginManagedWalk)(int expectedObjects, void (*reached)(void** objects, int count, void* userData),
                              void* userData);
    void (*walkFromStatics)(void* walk);
    void (*endManagedWalk)(void* walk);
    // A script behaviour (class 114): its script asset's instance ID, and a walk from its managed
    // script instance (never created here) and the enumerators of its running coroutines.
    int32_t (*getBehaviourScriptInstanceID)(Object& behaviour);
    void (*walkFromBehaviour)(Object& behaviour, void* walk);
    void (*callOnDisableForUnload)(Object& behaviour);
    // The instance ID a managed VaravEngine.Object holds.
    int32_t (*instanceIDOfManagedObject)(void* managedObject);
};

void SetUnusedAssetScriptingHooks(const UnusedAssetScriptingHooks& hooks);
void ClearUnusedAssetScriptingHooks();
const UnusedAssetScriptingHooks& GetUnusedAssetScriptingHooks();

// The walks of the mesh renderer (class 23), the mesh filter (class 33), the mesh collider (64)
// and the box collider (65), which live above the player: each reports every instance ID the
// object refers to, instead of a serialized walk of its references. Other class IDs are ignored;
// null goes back to the serialized walk.
typedef void (*UnusedAssetMarkFunction)(int32_t instanceID, void* collector);
typedef void (*UnusedAssetFastPath)(Object& object, UnusedAssetMarkFunction mark, void* collector);
void SetUnusedAssetFastPath(int classID, UnusedAssetFastPath path);

void UnloadUnusedAssets(bool traceManagedReferences);

// The engine's start-up and shutdown call these; the sweep keeps no state between runs.
void InitializeUnloadUnusedAssets();
void CleanupUnloadUnusedAssets();

struct DestroyList
{
    explicit DestroyList(int capacity);
    ~DestroyList();
    DestroyList(const DestroyList&) = delete;
    DestroyList& operator=(const DestroyList&) = delete;

    int capacity;
    int count;
    Object** items;
};

// Under the object-map lock: unregisters and deletes every non-null item in order, then frees the
// items.
void DestroyObjectList(DestroyList& list);
// IDs without an object are skipped.
void DestroyObjectsByInstanceID(const int32_t* instanceIDs, int count);

enum
{
    // Positive instance IDs below this go through the flat index; any unmarked object at or above
    // it sends every ID through the hash index.
    kUnusedAssetDenseIndexLimit = 64000
};
