/*
 * Holds the layer table, describes and moves its stored form layer by layer, and passes cost
 * changes on to the crowd. SetLayerCost writes the table first and then goes through the
 * navigation manager, which reaches agents only while a crowd exists; the table keeps the cost
 * either way. Transfer has one branch that builds the type tree, nesting the fields and marking
 * the read-only ones, and one that moves the bare values.
 */
#include "Runtime/Navigation/NavMeshLayers.h"

#include <cstdio>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Navigation/NavMeshManager.h"

IMPLEMENT_OBJECT_CLASS(NavMeshLayers)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshLayers)

// The reader meets each layer's cost as a field of its own (the layers' names nest them only in the
// type tree); a cost of no number poisons every path through the layer.
const StoredFieldRange kNavMeshLayersRanges[] = {
    StoredFromTo("cost", 0.0, 1e6, 1.0),
};
REGISTER_STORED_FIELD_RANGES(NavMeshLayers, kNavMeshLayersRanges)

namespace
{
// A field the inspector shows read-only, and one it never shows as an ordinary field.
const TransferMetaFlags kNotEditableMetaFlags = 0x10;
const TransferMetaFlags kEditTypeMetaFlags = 0x11;
} // namespace

NavMeshLayers::NavMeshLayers(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

NavMeshLayers::~NavMeshLayers() {}

void NavMeshLayers::ResetToDefaults()
{
    // User layers keep their names: a reset gives them back their cost and edit type only.
    for (int i = kBuiltinLayerCount; i < kLayerCount; ++i)
    {
        m_Layers[i].cost = 1.0f;
        m_Layers[i].editType = NavMeshLayerData::kEditName | NavMeshLayerData::kEditCost;
    }
    // The built-in names are written here too, so a reset restores them whatever the stored data
    // had put there.
    m_Layers[kDefaultLayer].name = "Default";
    m_Layers[kDefaultLayer].cost = 1.0f;
    m_Layers[kDefaultLayer].editType = NavMeshLayerData::kEditCost;
    m_Layers[kNotWalkableLayer].name = "Not Walkable";
    m_Layers[kNotWalkableLayer].cost = 1.0f;
    // With neither edit bit set, the type tree marks both the name and the cost as not editable.
    m_Layers[kNotWalkableLayer].editType = 0;
    m_Layers[kJumpLayer].name = "Jump";
    m_Layers[kJumpLayer].cost = 2.0f;
    m_Layers[kJumpLayer].editType = NavMeshLayerData::kEditCost;
}

template <class TransferFunction>
void NavMeshLayers::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    for (int i = 0; i < kLayerCount; ++i)
    {
        char fieldName[32];
        // User layers count from 0 again in the type tree: index 2 becomes "Built-in Layer 2",
        // index 3 "User Layer 0" and index 31 "User Layer 28".
        if (i < kBuiltinLayerCount)
            std::snprintf(fieldName, sizeof fieldName, "Built-in Layer %d", i);
        else
            std::snprintf(fieldName, sizeof fieldName, "User Layer %d", i - kBuiltinLayerCount);
        NavMeshLayerData& layer = m_Layers[i];
        if constexpr (TransferFunction::IsTypeTreeTransfer())
        {
            transfer.BeginField(fieldName, "NavMeshLayerData", &layer, 0);
            transfer.Transfer(layer.name, "name",
                              (layer.editType & NavMeshLayerData::kEditName) ? 0 : kNotEditableMetaFlags);
            transfer.Transfer(layer.cost, "cost",
                              (layer.editType & NavMeshLayerData::kEditCost) ? 0 : kNotEditableMetaFlags);
            transfer.Transfer(layer.editType, "editType", kEditTypeMetaFlags);
            transfer.EndField();
        }
        else if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        {
            // The same three fields in the same order as in the type tree branch, which describes
            // this layout; a change to one branch must be made in the other.
            transfer.Transfer(layer.name, "name");
            transfer.Transfer(layer.cost, "cost");
            transfer.Transfer(layer.editType, "editType");
        }
    }
}

void NavMeshLayers::SetLayerCost(unsigned int index, float cost)
{
    // The unsigned index lets one test cover both ends: -1 arrives as 4294967295 and is refused.
    if (index >= unsigned(kLayerCount))
    {
        ErrorString("Index out of bounds");
        return;
    }
    m_Layers[index].cost = cost;
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->SetLayerCost(int(index), cost);
}

float NavMeshLayers::GetLayerCost(unsigned int index) const
{
    if (index >= unsigned(kLayerCount))
    {
        ErrorString("Index out of bounds");
        return 0.0f;
    }
    return m_Layers[index].cost;
}

int NavMeshLayers::GetNavMeshLayerFromName(const std::string& name) const
{
    for (int i = 0; i < kLayerCount; ++i)
        if (m_Layers[i].name == name)
            return i;
    return -1;
}

void NavMeshLayers::GetLayerCosts(float* costs) const
{
    // The caller's array must have room for 32 floats.
    for (int i = 0; i < kLayerCount; ++i)
        costs[i] = m_Layers[i].cost;
}

NavMeshLayers* GetNavMeshLayersPtr()
{
    Object* manager = GetManagerFromTable(kNavMeshLayers);
    // The slot gives a plain Object pointer, so the class is checked before the cast.
    return manager != nullptr && manager->IsDerivedFrom(NavMeshLayers::kClassID) ? static_cast<NavMeshLayers*>(manager)
                                                                                 : nullptr;
}
