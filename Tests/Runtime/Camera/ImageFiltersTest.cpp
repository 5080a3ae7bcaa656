// The image-filter chain and the blits on the recording device: which textures each filter gets,
// which temporaries the chain takes and gives back, and how many quads a blit draws.
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTexturePool.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"

namespace
{
// One run of a filter, logged by Record. The tests mostly compare the two pointers for identity,
// to see how textures travel along the chain; name is the letter the filter was instantiated with.
struct FilterCall
{
    char name;
    Object* source;
    Object* destination;
};
std::vector<FilterCall>& Calls()
{
    // The log is static because Record has no object to write to, so it outlives a single test and
    // the fixture's constructor has to empty it.
    static std::vector<FilterCall> calls;
    return calls;
}
// Stands in for a real filter: it notes its arguments and draws nothing. Each letter gives a
// function of its own, so filters on one component can be told apart in the log and removed by
// function.
template <char Name>
void Record(Varav::Component&, Object* source, Object* destination)
{
    Calls().push_back(FilterCall{Name, source, destination});
}

class ImageFiltersTest : public ::testing::Test
{
protected:
    // Members are initialised in the order they are declared, so m_SavedCaps holds the
    // capabilities as they are once m_Scope exists and before the lines below change them.
    ImageFiltersTest() : m_Scope(kScopeShaders), m_SavedCaps(g_GraphicsCaps)
    {
        Calls().clear();
        // Both values make render textures usable for the chain; the test of the skipped filters
        // sets npotRenderTextureSupport back to 0 to take that away.
        g_GraphicsCaps.supportsRenderTextures = true;
        g_GraphicsCaps.npotRenderTextureSupport = 2;
        CreateRenderTexturePool();
        CameraListManager& list = *GetCameraListManager();
        // The window, the current camera's pixel rectangle and m_Destination all measure 64 by 32,
        // the size from which the expected sizes of the filter temporaries are worked out.
        list.SetWindowRect(Rectf(0, 0, 64, 32));
        m_Camera = &MakeCamera("camera");
        list.SetCurrentCamera(m_Camera);
        list.SetCurrentCameraPixelRect(RectInt(0, 0, 64, 32));
        m_Destination = NewRenderTexture();
    }
    // The body runs before the members are destroyed, so the pool goes while m_Scope still stands.
    // The capabilities are global and must be put back, or later tests would run with the changed
    // ones.
    ~ImageFiltersTest() override
    {
        DestroyRenderTexturePool();
        g_GraphicsCaps = m_SavedCaps;
    }
    RenderTexture* NewRenderTexture()
    {
        RenderTexture* texture =
            static_cast<RenderTexture*>(Object::CreateByClassID(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
        texture->SetWidth(64);
        texture->SetHeight(32);
        return texture;
    }
    // Ties the filter to the camera's script component. With toLDR set, the filter is the one that
    // takes an HDR chain down to LDR.
    ImageFilter Filter(ImageFilterFunction function, bool toLDR = false)
    {
        return ImageFilter{&ScriptOf(*m_Camera), function, toLDR, false};
    }
    Varav::Material* NewMaterial(const char* text)
    {
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetText(text);
        return Varav::Material::CreateWithShader(shader, 0);
    }

    // Declared first and so destroyed last: the members after it can count on the scope for their
    // whole life.
    CameraTestScope m_Scope;
    GraphicsCaps m_SavedCaps;
    Camera* m_Camera = nullptr;
    RenderTexture* m_Destination = nullptr;
    ImageFilters m_Filters;
};

TEST_F(ImageFiltersTest, OneFinalFilterReadsTheFirstTextureAndWritesTheDestination)
{
    m_Filters.AddImageFilter(Filter(&Record<'a'>));
    m_Filters.Prepare(false, false, 1);
    // Prepare has to come before Render, since it provides the first texture that the chain reads.
    // The pointer is fetched here because the filters give it up during the final run.
    RenderTexture* first = m_Filters.GetFirstTexture();
    ASSERT_NE(nullptr, first);
    m_Filters.Render(m_Destination, false, false, false, false);
    ASSERT_EQ(1u, Calls().size());
    EXPECT_EQ(first, Calls()[0].source);
    EXPECT_EQ(m_Destination, Calls()[0].destination);
    EXPECT_EQ(m_Destination, m_Filters.GetFinalTexture());
    EXPECT_EQ(nullptr, m_Filters.GetFirstTexture()) << "given back at the end of the final run";
}

// The expected path is a: first to T1, b: T1 to first, c: first to destination. No filter reads
// the texture it writes, and the first texture is reused as soon as its contents have been
// consumed.
TEST_F(ImageFiltersTest, ThreeFinalFiltersPingPongThroughOneNewTemporaryThatIsGivenBack)
{
    m_Filters.AddImageFilter(Filter(&Record<'a'>));
    m_Filters.AddImageFilter(Filter(&Record<'b'>));
    m_Filters.AddImageFilter(Filter(&Record<'c'>));
    m_Filters.Prepare(false, false, 1);
    RenderTexture* first = m_Filters.GetFirstTexture();
    RenderTexturePool& pool = *GetTemporaryRenderTexturePool();
    // Read after Prepare, so the textures Prepare took are not counted as free. The rise of 3 also
    // shows that T1 was made during Render: one taken from the free textures would leave the count
    // unchanged when it returned.
    const size_t freeBefore = pool.GetFreeCount();
    m_Filters.Render(m_Destination, false, false, false, false);
    ASSERT_EQ(3u, Calls().size());
    Object* t1 = Calls()[0].destination;
    EXPECT_EQ('a', Calls()[0].name);
    EXPECT_EQ(first, Calls()[0].source);
    EXPECT_NE(nullptr, t1);
    EXPECT_NE(first, t1);
    EXPECT_NE(m_Destination, t1);
    EXPECT_EQ(t1, Calls()[1].source);
    EXPECT_EQ(first, Calls()[1].destination);
    EXPECT_EQ(first, Calls()[2].source);
    EXPECT_EQ(m_Destination, Calls()[2].destination);
    // T1, the first and the second texture are all free again.
    EXPECT_EQ(freeBefore + 3, pool.GetFreeCount());
}

// The path is a: HDR to HDR, b: HDR to LDR, c: LDR to destination. The change of format happens at
// the output of the filter marked toLDR, so that filter still reads an HDR source.
TEST_F(ImageFiltersTest, InAnHDRChainTheFilterThatTransformsToLDRWritesAnLDRTemporaryAndTheHDRSourceIsGivenBack)
{
    m_Filters.AddImageFilter(Filter(&Record<'a'>));
    m_Filters.AddImageFilter(Filter(&Record<'b'>, true));
    m_Filters.AddImageFilter(Filter(&Record<'c'>));
    m_Filters.Prepare(false, true, 1);
    RenderTexture* first = m_Filters.GetFirstTexture();
    const int hdr = GetGfxDevice().GetDefaultHDRRTFormat();
    const int ldr = GetGfxDevice().GetDefaultRTFormat();
    // If both formats were the same, the checks of a and b below would hold whatever the chain
    // did.
    ASSERT_NE(hdr, ldr);
    ASSERT_EQ(hdr, first->GetColorFormat());
    m_Filters.Render(m_Destination, false, false, false, true);
    ASSERT_EQ(3u, Calls().size());
    RenderTexture* a = static_cast<RenderTexture*>(Calls()[0].destination);
    RenderTexture* b = static_cast<RenderTexture*>(Calls()[1].destination);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(hdr, a->GetColorFormat());
    EXPECT_EQ(ldr, b->GetColorFormat());
    EXPECT_EQ(a, Calls()[1].source);
    EXPECT_EQ(b, Calls()[2].source);
    EXPECT_EQ(m_Destination, Calls()[2].destination);
}

TEST_F(ImageFiltersTest, FiltersRunInTheOrderOfTheirBehavioursAndLeaveWithTheirBehaviour)
{
    // Added later, the filter of the component that comes first on the game object runs first.
    Varav::GameObject& owner = *m_Camera->GetGameObjectPtr();
    Varav::Component* camera = m_Camera;
    Varav::Component* script = &ScriptOf(*m_Camera);
    // The order of the two components is asked for, not assumed, so the test holds whichever of
    // them comes first on the game object.
    const bool cameraFirst = owner.GetComponentIndex(camera) < owner.GetComponentIndex(script);
    Varav::Component* early = cameraFirst ? camera : script;
    Varav::Component* late = cameraFirst ? script : camera;
    // The late filter is added first. A chain that kept the order of insertion would log l before
    // e and fail below.
    m_Filters.AddImageFilter(ImageFilter{late, &Record<'l'>, false, false});
    m_Filters.AddImageFilter(ImageFilter{early, &Record<'e'>, false, false});
    m_Filters.Prepare(false, false, 1);
    m_Filters.Render(m_Destination, false, false, false, false);
    ASSERT_EQ(2u, Calls().size());
    EXPECT_EQ('e', Calls()[0].name);
    EXPECT_EQ('l', Calls()[1].name);
    // Removal names both the component and the function, the pair each filter was added with; once
    // both pairs are gone the chain reports itself empty.
    m_Filters.RemoveImageFilter(*early, &Record<'e'>);
    m_Filters.RemoveImageFilter(*late, &Record<'l'>);
    EXPECT_TRUE(m_Filters.IsEmpty());
}

TEST_F(ImageFiltersTest, WithoutUsableRenderTexturesTheFiltersAreSkippedWithOneMessage)
{
    g_GraphicsCaps.npotRenderTextureSupport = 0;
    m_Filters.AddImageFilter(Filter(&Record<'a'>));
    // Prepared twice so that a message logged on each call would be counted twice and break the
    // limit of one. Render must then leave the log of calls empty.
    m_Filters.Prepare(false, false, 1);
    m_Filters.Prepare(false, false, 1);
    m_Filters.Render(m_Destination, false, false, false, false);
    EXPECT_TRUE(Calls().empty());
    const std::string message = "can't use image filters (npot-RT are not supported or RT are disabled completely)";
    EXPECT_LE(std::count_if(ScopeLog().begin(), ScopeLog().end(), [&](const std::string& s) { return s.find(message) != std::string::npos; }),
              1);
}

TEST_F(ImageFiltersTest, BlitMaterialDrawsEveryPassOrTheOneAskedForAndRefusesOthers)
{
    Varav::Material* material = NewMaterial("Shader \"Test/ThreePasses\" { SubShader { Pass { Color (1,0,0,1) } "
                                            "Pass { Color (0,1,0,1) } Pass { Color (0,0,1,1) } } }");
    ASSERT_EQ(3, material->GetPassCount());
    // Pass -1 asks for all three passes and gives three quads; 0 and 2 are the first and last
    // single pass. 3 is just past the end and -2 just below the special value, and both must log
    // the message and draw nothing.
    const struct
    {
        int pass;
        int quads;
        bool refused;
    } cases[] = {{-1, 3, false}, {0, 1, false}, {2, 1, false}, {3, 0, true}, {-2, 0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pass);
        // Calls and messages add up, so both are cleared to make the counts below belong to this
        // case alone. Each quad shows up as one ImmBegin.
        m_Scope.Device().ClearCalls();
        ScopeLog().clear();
        Graphics::BlitMaterial(nullptr, m_Destination, material, c.pass, true);
        EXPECT_EQ(c.quads, m_Scope.Device().CountCalls("ImmBegin"));
        EXPECT_EQ(c.refused, ScopeLogged("Invalid pass number for Graphics.Blit"));
    }
}

TEST_F(ImageFiltersTest, AFilterTemporaryIsTheCamerasSizeOrHalfOfItAcrossOrDown)
{
    // Each half flag acts on its own axis: from 64 by 32, halfWidth gives 32 by 32, halfHeight 64
    // by 16 and both 32 by 16. Depth varies along with them and is expected as format 2 when asked
    // for, else 0.
    const struct
    {
        bool halfWidth, halfHeight, depth;
        int width, height;
    } cases[] = {{false, false, true, 64, 32}, {true, false, false, 32, 32}, {false, true, false, 64, 16}, {true, true, true, 32, 16}};
    RenderTexturePool& pool = *GetTemporaryRenderTexturePool();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.halfWidth << c.halfHeight);
        RenderTexture* texture = GetTemporaryImageFilterTexture(c.depth, false, false, 1, c.halfWidth, c.halfHeight);
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(c.width, texture->GetWidth());
        EXPECT_EQ(c.height, texture->GetHeight());
        EXPECT_EQ(c.depth ? 2 : 0, texture->GetDepthFormat());
        // Temporaries are borrowed from the pool, so each round returns its own before the next
        // one asks.
        pool.ReleaseTemporary(texture);
    }
}
}
