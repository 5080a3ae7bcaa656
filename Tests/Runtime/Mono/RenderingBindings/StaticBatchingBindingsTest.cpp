// The static batching's two halves through the real engine assembly.
#include <gtest/gtest.h>

#include "Runtime/Mesh/Scripting/StaticBatchingUtilityBindings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"

namespace
{
// The lambda runs while the program's static objects are initialised, so the registration is in
// place before a fixture constructs its world. The true it returns only gives the constant a value
// to hold.
const bool gStaticBatchingBindingsRegistered = [] {
    AddInternalCallRegistration(&RegisterStaticBatchingUtilityBindings);
    return true;
}();

class StaticBatchingBindings : public ::testing::Test
{
protected:
    // gtest constructs the fixture anew for each test, so neither test starts with objects held by
    // the other's world.
    RenderingBindingsWorld m_World;
};

TEST_F(StaticBatchingBindings, VerticesThenOneSubmeshPerInstanceAndTheMeshIsNoLongerReadable)
{
    EXPECT_EQ("batch 6 6 submeshes 3 readable False", m_World.Call("StaticBatchingCases", "Combine"));
    EXPECT_EQ("none 0", m_World.Call("StaticBatchingCases", "Empty"));
}

TEST_F(StaticBatchingBindings, IndicesWithoutACombinedMeshRaise)
{
    EXPECT_EQ("System.NullReferenceException: System.NullReferenceException:", m_World.Call("StaticBatchingCases", "WithoutCombinedMesh"));
}
} // namespace
