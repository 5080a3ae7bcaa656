#pragma once
// Soft glowing discs around points of the scene: a halo component's position, or a light whose
// halo is on. The level's halo manager keeps every halo in handle order and draws them in one
// triangle strip for each camera when the render loop reaches queue 3000. Main thread only.

#include <cstdint>
#include <vector>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/LegacyEffects/StoredFields.h"

namespace Varav
{
class Material;
}

struct HaloEntry
{
    Vector3f position;
    ColorRGBA32 color;
    float size;
    int handle;
    uint32_t layerMask;
};

class HaloManager : public LevelGameManager, public Renderable
{
    DECLARE_OBJECT_CLASS(HaloManager, LevelGameManager, 127)
public:
    HaloManager(MemoryLabel label, ObjectCreationMode mode);
    ~HaloManager() override;

    void AwakeAfterLoad(int awakeMode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    // 0 is never a handle.
    int AddHalo();
    void UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size, uint32_t layerMask);
    void DeleteHalo(int handle);

    void Render(CullResults& results) override;
    void RenderHalos(CullResults& results);

    const std::vector<HaloEntry>& GetEntries() const { return m_Entries; }

private:
    std::vector<HaloEntry> m_Entries;
    bool m_Registered;
};

// The loaded level's halo manager, null without one.
HaloManager* GetHaloManager();
// The halo material, made once the shader "Hidden/Internal-Halo" can be found.
Varav::Material* GetHaloMaterial();
// At most this many halos are drawn.
inline constexpr int kMaxHalos = 3120;

class Halo : public Behaviour
{
    DECLARE_OBJECT_CLASS(Halo, Behaviour, 122)
public:
    Halo(MemoryLabel label, ObjectCreationMode mode);
    ~Halo() override;

    static void RegisterCallbacks();
    static void InitializeClass();
    // Forgets the halo material (it goes with the other objects).
    static void CleanupClass();

    void ResetToDefaults() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        StoredFields::TransferPackedColor(transfer, m_Color, "m_Color");
        transfer.Transfer(m_Size, "m_Size");
    }

    void RefreshHalo();
    void SetColor(const ColorRGBA32& color) { m_Color = color; RefreshHalo(); }
    void SetSize(float size) { m_Size = size; RefreshHalo(); }
    int GetHandle() const { return m_Handle; }

private:
    ColorRGBA32 m_Color;
    float m_Size;
    int m_Handle;
};

// A marker with no effect: halos are drawn whether or not a camera carries one.
class HaloLayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(HaloLayer, Behaviour, 125)
public:
    HaloLayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    void AddToManagers() override {}
    void RemoveFromManagers() override {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
