// The particle system's stored modes and counts from both sides: every mode a curve, a gradient, the
// shape, the sheet and the collision take passes silently, and the sheet's tiles up to where their
// product still fits an int; past them each is put back to the module's default.
#include <gtest/gtest.h>

#include "Runtime/Particles/CollisionModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ShapeModule.h"
#include "Tests/Runtime/Core/Transfer/StoredFieldCases.h"

using stored_field_cases::Case;

TEST(ParticleSystemStoredModes, TheModulesOwnValuesPassAndDamagedOnesTakeTheDefault)
{
    const int system = ParticleSystem::kClassID;
    const Case cases[] = {
        {system, {"InitialModule", "startLifetime", "minMaxState"}, true, 3, 3, ""},
        {system, {"InitialModule", "startLifetime", "minMaxState"}, true, 4, 0, "its initial module start lifetime min max state 4, not from 0 to 3, becomes 0"},
        {system, {"InitialModule", "startColor", "minMaxState"}, true, -1, 0, "start color min max state -1"},
        {system, {"SizeModule", "curve", "minMaxState"}, true, 1, 1, ""},
        {system, {"ShapeModule", "type"}, true, kShapeConeVolumeShell, kShapeConeVolumeShell, ""},
        {system, {"ShapeModule", "type"}, true, kShapeConeVolumeShell + 1, kShapeCone, "its shape module type 10, not from 0 to 9, becomes 4"},
        {system, {"ShapeModule", "placementMode"}, true, kPlacementTriangle, kPlacementTriangle, ""},
        {system, {"ShapeModule", "placementMode"}, true, 3, kPlacementVertex, "placement mode 3"},
        {system, {"UVModule", "tilesX"}, true, 1, 1, ""},
        {system, {"UVModule", "tilesX"}, true, 1 << 15, 1 << 15, ""},
        {system, {"UVModule", "tilesY"}, true, 65536, 1, "tiles y 65536, not from 1 to 32768, becomes 1"},
        {system, {"UVModule", "tilesY"}, true, 0, 1, "tiles y 0"},
        {system, {"UVModule", "animationType"}, true, 1, 1, ""},
        {system, {"UVModule", "animationType"}, true, 2, 0, "animation type 2"},
        {system, {"CollisionModule", "type"}, true, CollisionModule::kCollisionWorld, CollisionModule::kCollisionWorld, ""},
        {system, {"CollisionModule", "type"}, true, 2, 0, "its collision module type 2"},
        {system, {"CollisionModule", "quality"}, true, CollisionModule::kCollisionQualityLow, CollisionModule::kCollisionQualityLow, ""},
        {system, {"CollisionModule", "quality"}, true, 3, 0, "quality 3"},
    };
    stored_field_cases::ExpectCases(cases);
}
