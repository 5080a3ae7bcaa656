#pragma once
// The script side of the GUI windows for native cases: "managed objects" are plain native ones
// held in a handle table, window functions are native callables, and a managed style is the
// native style itself. Installed for the life of the object.
#include <functional>
#include <string>
#include <vector>

#include "Runtime/IMGUI/GUIWindows.h"

struct WindowFunctionStandIn
{
    // Runs as the window's function, with the window's state in place.
    std::function<void(GUIState&, const GUIWindowRecord&)> body;
    // Ends as if the function had thrown, after the body.
    bool throws = false;
};

class WindowScriptStandIn
{
public:
    WindowScriptStandIn()
    {
        sCurrent = this;
        GUIWindowScriptCalls calls;
        calls.pin = &Pin;
        calls.release = &Release;
        calls.target = &Target;
        calls.nativeStyle = [](void* style) { return static_cast<const GUIStyle*>(style); };
        calls.callWindowFunction = &Call;
        SetGUIWindowScriptCalls(calls);
    }
    ~WindowScriptStandIn()
    {
        SetGUIWindowScriptCalls(GUIWindowScriptCalls{});
        sCurrent = nullptr;
    }
    WindowScriptStandIn(const WindowScriptStandIn&) = delete;
    WindowScriptStandIn& operator=(const WindowScriptStandIn&) = delete;

    int LiveHandles() const
    {
        int live = 0;
        for (void* object : m_Objects)
            live += object != nullptr ? 1 : 0;
        return live;
    }
    // "id:type" for every window function call, in call order.
    std::vector<std::string> calls;

private:
    static uint32_t Pin(void* object)
    {
        sCurrent->m_Objects.push_back(object);
        return uint32_t(sCurrent->m_Objects.size());
    }
    static void Release(uint32_t handle)
    {
        if (handle >= 1 && handle <= sCurrent->m_Objects.size())
            sCurrent->m_Objects[handle - 1] = nullptr;
    }
    static void* Target(uint32_t handle)
    {
        return handle >= 1 && handle <= sCurrent->m_Objects.size() ? sCurrent->m_Objects[handle - 1] : nullptr;
    }
    static bool Call(const GUIWindowRecord& window)
    {
        GUIState& state = GetIMGUIState();
        sCurrent->calls.push_back(std::to_string(window.id) + ":" + std::to_string(state.currentEvent->type));
        WindowFunctionStandIn* function = static_cast<WindowFunctionStandIn*>(Target(window.windowFunction));
        if (function == nullptr)
            return false;
        if (function->body)
            function->body(state, window);
        return function->throws;
    }

    std::vector<void*> m_Objects;
    static inline WindowScriptStandIn* sCurrent = nullptr;
};
