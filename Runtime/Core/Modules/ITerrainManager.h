#pragma once
// How the core and the other modules reach the terrain module.
// The module installs its implementation at start-up and null at shutdown; callers read the slot
// and do nothing while it is empty.

class ITerrainManager
{
public:
    virtual ~ITerrainManager() {}
};

ITerrainManager* GetITerrainManager();
void SetITerrainManager(ITerrainManager* implementation);
