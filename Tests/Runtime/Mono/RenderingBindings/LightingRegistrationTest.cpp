// The lighting and settings families register one call for every extern their classes declare in
// the engine assembly, and nothing else: a misspelt name on either side shows here rather than as
// a missing method in some script.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/Camera/Scripting/LightBindings.h"
#include "Runtime/Camera/Scripting/SceneUtilityBindings.h"
#include "Runtime/Camera/Scripting/SettingsBindings.h"
#include "Runtime/LegacyEffects/Scripting/LegacyEffectsBindings.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/InternalCallNames.h"

namespace
{
struct Family
{
    void (*registration)();
    std::vector<const char*> classes;
};

const Family kFamilies[] = {
    {&RegisterLightBindings, {"Light"}},
    {&RegisterRenderSettingsBindings, {"RenderSettings"}},
    {&RegisterQualitySettingsBindings, {"QualitySettings"}},
    {&RegisterProjectorBindings, {"Projector", "Skybox"}},
    {&RegisterOcclusionAndFlareBindings, {"OcclusionArea", "OcclusionPortal", "LensFlare"}},
    {&RegisterLightProbeGroupBindings, {"LightProbeGroup"}},
    {&RegisterWindZoneBindings, {"WindZone"}},
    {&RegisterGizmosBindings, {"Gizmos"}},
};

TEST(LightingBindingsRegistration, EveryExternHasExactlyOneRegistration)
{
    RenderingBindingsWorld world;
    MonoImage* image = GetMonoManager().GetEngineImage();
    ASSERT_NE(nullptr, image);
    for (const Family& family : kFamilies)
    {
        const std::vector<std::string> observed = RecordRegisteredNames(family.registration);
        const std::set<std::string> registered(observed.begin(), observed.end());
        EXPECT_EQ(observed.size(), registered.size()) << family.classes[0];

        EXPECT_EQ(DeclaredInternalCalls(image, family.classes), registered) << family.classes[0];
    }
}
} // namespace
