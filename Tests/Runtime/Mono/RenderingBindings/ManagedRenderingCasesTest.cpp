// The NUnit cases of the fixture assembly, run one at a time inside the embedded runtime over the
// engine's real internal calls, the world of the rendering bindings and the pbuffer device; the
// recording fakes below stand in for the calls whose arguments show in no result.
#include <gtest/gtest.h>

#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/ManagedCaseRunner.h"
#include "Tests/Runtime/Mono/Shared/RecordingInternalCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

namespace
{
const bool gRegistered = [] {
    AddInternalCallRegistration(&RegisterRecordedCallsReader);
    return true;
}();

const bool gSwapped = SwapForRecordingFake<"VaravEngine.Texture2D::Apply", void(MonoObject*, uint32_t, uint32_t)>() &&
                      SwapForRecordingFake<"VaravEngine.Texture2D::PackTextures",
                                           MonoArray*(MonoObject*, MonoArray*, int, int, uint32_t)>();

MonoImage* FixtureImage()
{
    MonoManager& manager = GetMonoManager();
    for (int i = 0; i < static_cast<int>(manager.GetAssemblyImageCount()); ++i)
        if (MonoImage* image = manager.GetAssemblyImage(i))
            if (mono_class_from_name(image, "VaravTests", "TestRunner") != nullptr)
                return image;
    return nullptr;
}

class ManagedRenderingCases : public ::testing::Test
{
protected:
    void SetUp() override { ScriptingLogCapture::Clear(); }

    // On the program's shared device, which the world makes current.
    RenderingBindingsWorld m_World;
};

TEST_F(ManagedRenderingCases, EveryCasePasses)
{
    RunEveryManagedCase(FixtureImage(), {"VaravTests", "TestRunner", "ListTests", "RunTest"});
}
} // namespace
