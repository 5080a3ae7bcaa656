#pragma once
// The project-wide table of the 32 navigation layers (slot 15 of the manager table, stored in
// "mainData"): a name, a default traversal cost and an edit type per layer. Layers 0 to 2 are
// built in, 3 to 31 are the users'. Placed agents copy the costs into their filters; a cost set
// here reaches every placed agent at once. Masks never come from this table. Main thread only.

#include <string>

#include "Runtime/Core/GameCode/GameManager.h"

struct NavMeshLayerData
{
    enum
    {
        kEditName = 1,
        kEditCost = 2
    };
    std::string name;
    float cost = 1.0f;
    int32_t editType = kEditName | kEditCost;
};

class NavMeshLayers : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NavMeshLayers, GlobalGameManager, 126)
public:
    enum
    {
        kLayerCount = 32,
        kBuiltinLayerCount = 3,
        kDefaultLayer = 0,
        kNotWalkableLayer = 1,
        kJumpLayer = 2
    };

    NavMeshLayers(MemoryLabel label, ObjectCreationMode mode);
    ~NavMeshLayers() override;

    void ResetToDefaults() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // An index of 32 or more (a negative one among them) logs "Index out of bounds" and stores
    // nothing; the getter then answers 0.
    void SetLayerCost(unsigned int index, float cost);
    float GetLayerCost(unsigned int index) const;
    // The first layer with exactly that name, -1 when none; "" finds the first unused user layer.
    int GetNavMeshLayerFromName(const std::string& name) const;

    const NavMeshLayerData& GetLayer(int index) const { return m_Layers[index]; }
    // The 32 costs in layer order, for a newly placed agent's filter.
    void GetLayerCosts(float* costs) const;

private:
    NavMeshLayerData m_Layers[kLayerCount];
};

// The table of slot 15, or null before the global managers are loaded.
NavMeshLayers* GetNavMeshLayersPtr();
