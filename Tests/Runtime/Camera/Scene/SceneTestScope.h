#pragma once
// The scene classes, cameras, the renderer base with its scene, LOD groups, wind zones and scene
// settings registered; a manager table whose slot 17 the test may fill; a recording device. A
// TestRenderer draws a box of settable local bounds; a RendererScript on the same game object
// records the visibility messages and may act inside them.

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

class TestRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(TestRenderer, Renderer, 231)
public:
    TestRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(kRendererMesh, label, mode) {}
    void Render(int, const VertexChannelBindings&) override {}
    void UpdateLocalBounds() override { m_TransformInfo.localAABB = localBounds; }
    // Sorting layers come from the tag manager; tests set the index directly.
    void SetSortingLayerIndexForTest(int16_t index)
    {
        m_SortingLayerIndex = index;
        UpdateSortingKey();
    }
    AABB localBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
};

class RendererScript : public Varav::Component
{
    DECLARE_OBJECT_CLASS(RendererScript, Varav::Component, 232)
public:
    RendererScript(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
    uint32_t GetSupportedMessages() override { return wantsWillRender ? static_cast<uint32_t>(Varav::kSupportsOnWillRenderObject) : 0u; }
    bool wantsWillRender = false;
    std::function<void(RendererScript&, const std::string& message)> onMessage;
};

// "name:message" (and "name:event N" for the renderer's object events) in order.
std::vector<std::string>& SceneEvents();

class SceneTestScope
{
public:
    SceneTestScope();
    ~SceneTestScope();
    RecordingGfxDevice& Device() { return *m_Device; }
    // Puts a manager in slot 17 of the table (null empties it).
    void SetSceneSettings(Object* settings);
    void SetManager(int slot, Object* manager);

private:
    RecordingGfxDevice* m_Device;
};

// A renderer (with a RendererScript) on a new active game object at the position.
TestRenderer& MakeRenderer(const char* name, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f), bool active = true);
RendererScript& ScriptOf(Renderer& renderer);
// Hands every queued renderer its node, as the frame does before culling.
void UpdatePending();
