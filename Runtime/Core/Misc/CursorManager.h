#pragma once
// Keeps the default cursor (player settings) and the current cursor (scripts), each a texture and a
// hotspot, with one record per cursor texture so that the same texture and hotspot reuse their
// record. Nothing is drawn on this platform; only the state the bindings read and write is kept.
// Main thread only.

#include <cstdint>
#include <cstddef>
#include <map>

// What the manager reads of a texture: its instance ID and the graphics texture ID the device gave
// it at construction (unique per texture).
struct CursorTexture
{
    int32_t instanceID;
    int32_t textureID;
};

class CursorManager
{
public:
    struct CursorRecord
    {
        uint32_t handle;  // always 0: no platform cursor exists here
        int32_t texture;  // instance ID
        float hotspotX;
        float hotspotY;
    };

    static CursorManager& Get();
    static void Cleanup();
    static void Destroy();

    // The cursor mode has no effect on this platform.
    void SetCursor(const CursorTexture* texture, float hotspotX, float hotspotY, int cursorMode);
    void SetDefaultCursor(const CursorTexture* texture, float hotspotX, float hotspotY);

    const CursorRecord& GetDefaultCursor() const { return m_DefaultCursor; }
    const CursorRecord& GetCurrentCursor() const { return m_CurrentCursor; }
    bool GetDefaultChanged() const { return m_DefaultChanged; }
    size_t GetRecordCount() const { return m_Textures.size(); }

private:
    CursorManager() : m_DefaultCursor(), m_CurrentCursor(), m_DefaultChanged(false) {}

    CursorRecord m_DefaultCursor;
    CursorRecord m_CurrentCursor;
    bool m_DefaultChanged;
    std::map<int32_t, CursorRecord> m_Textures;
};
