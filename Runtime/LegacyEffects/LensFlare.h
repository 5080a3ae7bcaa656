#pragma once
// A lens flare of its own at the game object's position (or, when directional, from the
// direction of its +z axis): an entry of the flare manager that follows the transform; and the
// flare layer, the marker on a camera's game object that makes the camera show flares.

#include <cstdint>

#include "Runtime/Camera/ColorSerializeTraits.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/LegacyEffects/Flare.h"
#include "Runtime/LegacyEffects/StoredFields.h"

class LensFlare : public Behaviour
{
    DECLARE_OBJECT_CLASS(LensFlare, Behaviour, 123)
public:
    LensFlare(MemoryLabel label, ObjectCreationMode mode);
    ~LensFlare() override;

    static void RegisterCallbacks();
    static void InitializeClass();

    void ResetToDefaults() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void RefreshFlare();

    void SetBrightness(float brightness);
    float GetBrightness() const { return m_Brightness; }
    void SetFadeSpeed(float speed);
    float GetFadeSpeed() const { return m_FadeSpeed; }
    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetFlare(Flare* flare);
    Flare* GetFlare() const { return m_Flare; }
    void SetIgnoreLayers(uint32_t layers) { m_IgnoreLayers = layers; }
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers; }
    void SetDirectional(bool directional) { m_Directional = directional; }
    // The entry's index in the flare manager, -1 while not registered.
    int GetHandle() const { return m_Handle; }

private:
    PPtr<Flare> m_Flare;
    ColorRGBAf m_Color;
    float m_Brightness;
    float m_FadeSpeed;
    uint32_t m_IgnoreLayers;
    bool m_Directional;
    int m_Handle;
};

template <class TransferFunction>
void LensFlare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_Brightness, "m_Brightness");
    transfer.Transfer(m_FadeSpeed, "m_FadeSpeed");
    StoredFields::TransferBitField(transfer, m_IgnoreLayers, "m_IgnoreLayers");
    transfer.Transfer(m_Directional, "m_Directional");
    transfer.Align();
}

class FlareLayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(FlareLayer, Behaviour, 124)
public:
    FlareLayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterCallbacks();
    // The flare manager forgets its entries, fades and material: the objects they name go with
    // the engine.
    static void CleanupClass();

    void AddToManagers() override;
    void RemoveFromManagers() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
