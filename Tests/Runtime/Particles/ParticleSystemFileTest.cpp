#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedStateCopy.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Particles/ParticlesTestScope.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
ParticleSystem& NewDetachedSystem()
{
    ParticleSystem* system = ProduceObject<ParticleSystem>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(system);
    return *system;
}

void SetCurve(MinMaxCurve& curve, float scalar, int16_t state)
{
    const Keyframe maxKeys[] = {Keyframe(0.0f, 0.25f, 0.5f, 0.5f), Keyframe(0.5f, 0.75f), Keyframe(1.0f, 0.5f, -1.0f, -1.0f)};
    const Keyframe minKeys[] = {Keyframe(0.0f, 0.125f), Keyframe(1.0f, 0.375f)};
    curve.MaxCurve().Assign(maxKeys, maxKeys + 3);
    curve.MinCurve().Assign(minKeys, minKeys + 2);
    curve.SetState(state);
    curve.SetScalar(scalar);
}

void SetGradient(MinMaxGradient& gradient, int16_t state)
{
    gradient.minMaxState = state;
    gradient.minColor = ColorRGBA32(1, 2, 3, 4);
    gradient.maxColor = ColorRGBA32(200, 150, 100, 50);
    gradient.maxGradient.m_Keys[1] = ColorRGBA32(9, 8, 7, 6);
    gradient.maxGradient.m_ColorTimes[1] = 40000;
    gradient.minGradient.m_AlphaTimes[1] = 30000;
}

// A value other than the default in every stored field, each inside its clamps.
void SetEveryField(ParticleSystem& s)
{
    ParticleSystemSettings& settings = s.GetSettings();
    settings.lengthInSec = 7.5f;
    settings.startDelay = 0.25f;
    settings.speed = 2.0f;
    settings.randomSeed = 77;
    settings.looping = false;
    settings.prewarm = true;
    settings.playOnAwake = false;
    settings.moveWithTransform = false;

    InitialModule& initial = s.GetInitialModule();
    initial.SetEnabled(false);
    SetCurve(initial.startLifetime, 3.0f, kMMCCurve);
    SetCurve(initial.startSpeed, 4.0f, kMMCTwoCurves);
    SetGradient(initial.startColor, kMMGRandomBetweenTwoColors);
    SetCurve(initial.startSize, 0.5f, kMMCTwoConstants);
    SetCurve(initial.startRotation, 1.5f, kMMCCurve);
    initial.gravityModifier = 0.5f;
    initial.inheritVelocity = 0.25f;
    initial.maxNumParticles = 321;

    ShapeModule& shape = s.GetShapeModule();
    shape.SetEnabled(false);
    shape.type = kShapeBox;
    shape.radius = 2.5f;
    shape.angle = 30.0f;
    shape.length = 6.0f;
    shape.boxX = 1.5f;
    shape.boxY = 2.5f;
    shape.boxZ = 3.5f;
    shape.placementMode = kPlacementTriangle;
    shape.randomDirection = true;

    EmissionModule& emission = s.GetEmissionModule();
    emission.SetEnabled(false);
    emission.m_Type = 1;
    SetCurve(emission.rate, 12.0f, kMMCCurve);
    for (int i = 0; i < EmissionModule::kMaxBursts; ++i)
    {
        emission.burstTimes[i] = 0.5f * float(i + 1);
        emission.burstCounts[i] = uint16_t(10 + i);
    }
    emission.m_BurstCount = 3;

    s.GetSizeModule().SetEnabled(true);
    SetCurve(s.GetSizeModule().curve, 2.0f, kMMCCurve);
    s.GetRotationModule().SetEnabled(true);
    SetCurve(s.GetRotationModule().curve, 3.0f, kMMCTwoCurves);
    s.GetColorModule().SetEnabled(true);
    SetGradient(s.GetColorModule().gradient, kMMGGradient);
    UVModule& uv = s.GetUVModule();
    uv.SetEnabled(true);
    SetCurve(uv.frameOverTime, 0.5f, kMMCCurve);
    uv.tilesX = 4;
    uv.tilesY = 3;
    uv.animationType = 1;
    uv.rowIndex = 2;
    uv.cycles = 3.0f;
    uv.randomRow = false;
    VelocityModule& velocity = s.GetVelocityModule();
    velocity.SetEnabled(true);
    SetCurve(velocity.x, 1.0f, kMMCCurve);
    SetCurve(velocity.y, 2.0f, kMMCTwoCurves);
    SetCurve(velocity.z, 3.0f, kMMCTwoConstants);
    velocity.inWorldSpace = true;
    ForceModule& force = s.GetForceModule();
    force.SetEnabled(true);
    SetCurve(force.x, -1.0f, kMMCCurve);
    SetCurve(force.z, 5.0f, kMMCScalar);
    force.inWorldSpace = true;
    force.randomizePerFrame = true;
    s.GetExternalForcesModule().SetEnabled(true);
    s.GetExternalForcesModule().multiplier = 0.75f;
    ClampVelocityModule& clamp = s.GetClampVelocityModule();
    clamp.SetEnabled(true);
    SetCurve(clamp.magnitude, 6.0f, kMMCCurve);
    SetCurve(clamp.y, 2.0f, kMMCScalar);
    clamp.inWorldSpace = true;
    clamp.separateAxis = true;
    clamp.dampen = 0.5f;
    s.GetSizeBySpeedModule().SetEnabled(true);
    SetCurve(s.GetSizeBySpeedModule().curve, 1.25f, kMMCCurve);
    s.GetSizeBySpeedModule().range = Vector2f(1.0f, 4.0f);
    s.GetRotationBySpeedModule().SetEnabled(true);
    s.GetRotationBySpeedModule().range = Vector2f(0.5f, 2.0f);
    s.GetColorBySpeedModule().SetEnabled(true);
    SetGradient(s.GetColorBySpeedModule().gradient, kMMGRandomBetweenTwoGradients);
    s.GetColorBySpeedModule().range = Vector2f(2.0f, 3.0f);
    CollisionModule& collision = s.GetCollisionModule();
    collision.SetEnabled(true);
    collision.type = 1;
    collision.dampen = 0.25f;
    collision.bounce = 1.5f;
    collision.energyLossOnCollision = 0.125f;
    collision.minKillSpeed = 0.5f;
    collision.particleRadius = 0.05f;
    collision.collidesWith.m_Bits = 0x00FF00FFu;
    collision.quality = 2;
    collision.voxelSize = 0.75f;
    collision.collisionMessages = true;
    s.GetSubModule().SetEnabled(true);
}

std::vector<uint8_t> Bytes(ParticleSystem& system)
{
    std::vector<uint8_t> bytes;
    WriteObjectToMemory(system, bytes, 0);
    return bytes;
}
}  // namespace

TEST(ParticleSystemFileTest, ASystemWithAllSixteenModulesReadsBackThroughThePersistentManager)
{
    ParticlesTestScope scope;
    TemporaryFolder folder;
    SetBaseDirectory(folder.Path());
    CreatePathNamePersistentManager();
    {
        ParticleSystem& source = NewDetachedSystem();
        ParticleSystem& child = NewDetachedSystem();
        SetEveryField(source);
        source.GetSubModule().subEmitters[3] = PPtr<ParticleSystem>(&child);
        SerializedFileWriter writer("level0");
        writer.AddObject(1, source);
        writer.AddObject(2, child);
        ASSERT_TRUE(writer.WriteToFile(folder / "level0"));

        ParticleSystem* loaded =
            dynamic_cast<ParticleSystem*>(DerefInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID("level0", 1)));
        ASSERT_NE(nullptr, loaded);
        ASSERT_NE(&source, loaded);
        ParticleSystem* loadedChild = loaded->GetSubModule().subEmitters[3].Deref();
        ASSERT_NE(nullptr, loadedChild);
        EXPECT_EQ(GetPersistentManager().InstanceIDForPathAndLocalID("level0", 2), loadedChild->GetInstanceID());

        EXPECT_EQ(7.5f, loaded->GetSettings().lengthInSec);
        EXPECT_EQ(3, loaded->GetUVModule().tilesY);
        EXPECT_EQ(3, loaded->GetInitialModule().startLifetime.MaxCurve().GetKeyCount());
        EXPECT_EQ(kMemDynamicArray, loaded->GetInitialModule().startLifetime.MaxCurve().GetKeysLabel());
        EXPECT_TRUE(loaded->GetInitialModule().startLifetime.IsOptimized());
        EXPECT_EQ(ColorRGBA32(9, 8, 7, 6), loaded->GetColorModule().gradient.maxGradient.m_Keys[1]);
        EXPECT_EQ(0x00FF00FFu, loaded->GetCollisionModule().collidesWith.m_Bits);
        // Collision and sub-emitters rule the procedural path out.
        EXPECT_FALSE(loaded->GetRuntime().supportsProcedural);

        // Every other field: the two systems write the same bytes once the reference (an instance
        // ID that differs between them) is set aside.
        source.GetSubModule().subEmitters[3] = PPtr<ParticleSystem>();
        loaded->GetSubModule().subEmitters[3] = PPtr<ParticleSystem>();
        EXPECT_EQ(Bytes(source), Bytes(*loaded));
        DeleteObject(loaded);
        DeleteObject(loadedChild);
        DeleteObject(&source);
        DeleteObject(&child);
    }
    DestroyPersistentManager();
    ClearBaseDirectory();
}

TEST(ParticleSystemFileTest, DamagedCurveKeysReadAsAnOrderedCurve)
{
    ParticlesTestScope scope;
    ParticleSystem& source = NewDetachedSystem();
    // Keys out of order, a NaN and an infinite time, as a damaged file could hold them.
    const float infinity = std::numeric_limits<float>::infinity();
    const Keyframe keys[] = {Keyframe(0.0f, 1.0f),           Keyframe(0.5f, 2.0f),      Keyframe(0.25f, 3.0f),
                             Keyframe(std::nanf(""), 4.0f), Keyframe(-infinity, 6.0f), Keyframe(1.0f, 5.0f)};
    source.GetInitialModule().startSize.MaxCurve().Assign(keys, keys + 6);
    ParticleSystem& loaded = NewDetachedSystem();
    CopySerializedState(source, loaded);
    const AnimationCurve& curve = loaded.GetInitialModule().startSize.MaxCurve();
    ASSERT_EQ(3, curve.GetKeyCount());
    EXPECT_EQ(0.0f, curve.GetKey(0).time);
    EXPECT_EQ(0.5f, curve.GetKey(1).time);
    EXPECT_EQ(1.0f, curve.GetKey(2).time);
}
