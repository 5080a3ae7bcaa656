#pragma once
// Two components of the scene's precomputed occlusion data. An occlusion area marks a box and is
// data only, kept for scripts. An occlusion portal is a box that can open and close at run time,
// such as a door: it keeps the occlusion data told of its state, and counts as open while its game
// object is inactive, so that switching a door off never hides what lies behind it.

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/LegacyEffects/StoredFields.h"

class OcclusionArea : public Varav::Component
{
    DECLARE_OBJECT_CLASS(OcclusionArea, Varav::Component, 192)
public:
    OcclusionArea(MemoryLabel label, ObjectCreationMode mode);

    void ResetToDefaults() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        StoredFields::TransferVector3(transfer, m_Size, "m_Size");
        StoredFields::TransferVector3(transfer, m_Center, "m_Center");
        transfer.Transfer(m_IsViewVolume, "m_IsViewVolume");
        transfer.Align();
    }

    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size) { m_Size = size; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    bool GetIsViewVolume() const { return m_IsViewVolume; }

private:
    Vector3f m_Size;
    Vector3f m_Center;
    bool m_IsViewVolume;
};

class OcclusionPortal : public Varav::Component
{
    DECLARE_OBJECT_CLASS(OcclusionPortal, Varav::Component, 41)
public:
    OcclusionPortal(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int operation) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Open, "m_Open");
        transfer.Align();
        StoredFields::TransferVector3(transfer, m_Center, "m_Center");
        StoredFields::TransferVector3(transfer, m_Size, "m_Size");
    }

    // Open while the game object is missing or inactive, else the stored state.
    bool IsEffectivelyOpen();
    void SetOpen(bool open);
    bool GetOpen() const { return m_Open; }
    // The portal's place in the scene's occlusion data, -1 while none has been given.
    int GetPortalIndex() const { return m_PortalIndex; }
    void SetPortalIndex(int index) { m_PortalIndex = index; }

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetSize() const { return m_Size; }

private:
    void ReportState(bool open);

    Vector3f m_Center;
    Vector3f m_Size;
    bool m_Open;
    int m_PortalIndex;
};

// Lets the renderer scene find the portals of its occlusion data.
void InstallOcclusionPortalHooks();
