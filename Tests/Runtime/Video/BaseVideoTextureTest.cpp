// Video textures on the OpenGL ES 2.0 device on llvmpipe: the sizes they choose, the padded edge
// as GL holds it, the refused sizes, frames from a synthetic source and the list walks.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIDToNameMap.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Video/BaseVideoTexture.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"

namespace
{
// A source that writes a numbered frame into the buffer each time it is asked, as a camera would.
class SyntheticVideoTexture : public BaseVideoTexture
{
public:
    SyntheticVideoTexture(MemoryLabel label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}

    // The counter goes up first, so the first frame is number 1, and it counts even without a
    // buffer. Rows are a buffer width apart, not an image width: for a 5x3 image in a 6x4 buffer,
    // pixel (0, 1) is at index 6. Only the image area is written, so the repeated edge that the
    // tests look for has to come from the base class.
    void UpdateFrame() override
    {
        ++frames;
        if (GetImageBuffer() != nullptr)
            for (int y = 0; y < GetDataHeight(); ++y)
                for (int x = 0; x < GetDataWidth(); ++x)
                    GetImageBuffer()[y * GetBufferWidth() + x] = Pixel(x, y);
        UploadFrame();
    }
    // Counts the call and still passes it on, since the base class does the actual stopping.
    void Stop() override
    {
        ++stops;
        BaseVideoTexture::Stop();
    }
    // Lets a test play a source that refuses to give up its readable buffer.
    bool CanSetReadable(bool) const override { return acceptsUnreadable; }
    bool IsSourceReady() const override { return true; }

    // The position and the frame number, each in a byte of its own.
    uint32_t Pixel(int x, int y) const { return 0xFF000000u | uint32_t(frames & 0xFF) << 16 | uint32_t(y * 17 & 0xFF) << 8 | uint32_t(x * 13 & 0xFF); }

    int frames = 0;
    int stops = 0;
    bool acceptsUnreadable = true;
};

class VideoTextureGLES2 : public GLES2DeviceFixture
{
protected:
    // A fatal assertion in the base SetUp() only returns from that function, so the failure has to
    // be checked here before anything is built on the device.
    void SetUp() override
    {
        GLES2DeviceFixture::SetUp();
        if (HasFatalFailure())
            return;
        Object::StaticInitialize();
        Object::InitializeClasses();
        Texture::ResetGlobalState();
    }
    // The textures are deleted while the object system and the device are still up, because
    // deleting one also releases its GL texture.
    void TearDown() override
    {
        for (SyntheticVideoTexture* texture : m_Textures)
            DeleteObject(texture);
        Texture::ResetGlobalState();
        Object::StaticDestroy();
        GLES2DeviceFixture::TearDown();
    }

    SyntheticVideoTexture* NewTexture()
    {
        SyntheticVideoTexture* texture = ProduceObject<SyntheticVideoTexture>(kMemTexture, kCreateObjectDefault);
        Object::AssignNewInstanceID(texture);
        m_Textures.push_back(texture);
        return texture;
    }
    // The pointer leaves the list before the object is deleted, or TearDown() would delete it a
    // second time. The texture must come from NewTexture() and still be listed, as the result of
    // the search is not checked.
    void Forget(SyntheticVideoTexture* texture)
    {
        m_Textures.erase(std::find(m_Textures.begin(), m_Textures.end(), texture));
        DeleteObject(texture);
    }

    // The texture's texels as RGBA bytes, row by row from the bottom, through a framebuffer.
    std::vector<uint32_t> ReadTexels(const BaseVideoTexture& texture)
    {
        // The engine's texture ID is not the GL name; the map translates one into the other.
        const GLuint name = GLuint(GetTextureIDToNameMap().FindValue(texture.GetTextureID()));
        const int width = texture.GetTextureWidth(), height = texture.GetTextureHeight();
        GLint previous = 0;
        // The current framebuffer binding is saved and put back below, so reading does not disturb
        // the device's state.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // OpenGL ES 2.0 has no call that reads a texture's image directly, so the texture becomes
        // the colour attachment of a temporary framebuffer.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        std::vector<uint32_t> texels(size_t(width) * size_t(height), 0);
        EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
        // Rows are packed without padding, so texel (x, y) is at y * width + x in the result.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        glDeleteFramebuffers(1, &framebuffer);
        return texels;
    }

    std::vector<SyntheticVideoTexture*> m_Textures;
};
} // namespace

TEST_F(VideoTextureGLES2, ANewTextureIsSixteenSquareReadableAndListed)
{
    // The list of video textures is shared by the process, so the test compares with the count it
    // found instead of a fixed number.
    const int before = BaseVideoTexture::GetVideoTextureCount();
    SyntheticVideoTexture* texture = NewTexture();
    EXPECT_EQ(16, texture->GetDataWidth());
    EXPECT_EQ(16, texture->GetTextureHeight());
    // The texture has its default size already, but the buffer has none until InitVideoMemory()
    // runs.
    EXPECT_EQ(0, texture->GetBufferWidth());
    EXPECT_TRUE(texture->IsReadable());
    EXPECT_FALSE(texture->IsPlaying());
    EXPECT_FALSE(texture->DidUpdateThisFrame());
    EXPECT_EQ(nullptr, texture->GetImageBuffer());
    // A video texture answers the texture base's class.
    EXPECT_EQ(27, texture->GetDynamicClassID());
    EXPECT_EQ(16 * 16 * 4, texture->GetRuntimeMemorySize());
    ASSERT_EQ(before + 1, BaseVideoTexture::GetVideoTextureCount());
    EXPECT_EQ(texture, BaseVideoTexture::GetVideoTexture(before));
}

TEST_F(VideoTextureGLES2, SizesFollowTheDevicesFreeSizeCapability)
{
    // With npot 0 each side grows to a power of two, and an image smaller than its texture gets
    // one spare column and row: 640x480 becomes a 1024x512 texture with a 641x481 buffer. The UV
    // scale is the image's share of the texture, 640 / 1024 = 0.625 and 480 / 512 = 0.9375. A
    // 512x512 image fits exactly and needs no spare edge, and with npot 2 the image size is used
    // as it is.
    const struct
    {
        int width, height, npot;
        int textureWidth, textureHeight, bufferWidth, bufferHeight;
        float uvX, uvY;
        // The buffer itself goes to GL at initialisation (no padded scratch image).
        bool direct;
    } cases[] = {
        {640, 480, 0, 1024, 512, 641, 481, 0.625f, 0.9375f, false},
        {512, 512, 0, 512, 512, 512, 512, 1.0f, 1.0f, true},
        {640, 480, 2, 640, 480, 640, 480, 1.0f, 1.0f, true},
        {5, 3, 0, 8, 4, 6, 4, 0.625f, 0.75f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " npot " << c.npot);
        // The capability must be set before InitVideoMemory(), which chooses the sizes from it.
        g_GraphicsCaps.npotSupport = c.npot;
        SyntheticVideoTexture* texture = NewTexture();
        // The recorder starts before the initialisation so that it sees the first upload as well.
        GLRecorder gl;
        texture->InitVideoMemory(c.width, c.height);
        EXPECT_EQ(c.textureWidth, texture->GetTextureWidth());
        EXPECT_EQ(c.textureHeight, texture->GetTextureHeight());
        EXPECT_EQ(c.bufferWidth, texture->GetBufferWidth());
        EXPECT_EQ(c.bufferHeight, texture->GetBufferHeight());
        EXPECT_FLOAT_EQ(c.uvX, texture->GetUVScaleX());
        EXPECT_FLOAT_EQ(c.uvY, texture->GetUVScaleY());
        EXPECT_TRUE(texture->DidUpdateThisFrame());
        EXPECT_EQ(c.textureWidth * c.textureHeight * 4, texture->GetRuntimeMemorySize());
        // One full image at initialisation and no frame yet; the registry knows the texture. A large
        // image converted for GL goes up as its level and then bands of rows covering it once.
        EXPECT_EQ(1, gl.Count("TexImage2D")) << gl.Summary();
        int bandRows = 0;
        // Arguments 3, 4 and 5 are the band's first row, width and row count. Each band must start
        // where the previous one ended and span the full width, so the sum equals the texture
        // height only when the rows are covered without gap or overlap.
        for (const GLCall& band : gl.Named("TexSubImage2D"))
        {
            EXPECT_EQ(bandRows, band.args[3]) << gl.Summary();
            EXPECT_EQ(c.textureWidth, band.args[4]) << gl.Summary();
            bandRows += band.args[5];
        }
        // No bands at all is also right: the image then went up whole in the TexImage2D call.
        EXPECT_TRUE(bandRows == 0 || bandRows == c.textureHeight) << gl.Summary();
        EXPECT_EQ(texture, Texture::FindTextureWithID(texture->GetTextureID()));
        // The buffer starts as the fill value; a direct upload shows it in GL as it is.
        ASSERT_NE(nullptr, texture->GetImageBuffer());
        EXPECT_EQ(255u, texture->GetImageBuffer()[0]);
        // The last texel is at width * height - 1 of the buffer, index 23 for the 6x4 one.
        // Checking both ends shows that the fill reaches the spare column and row too.
        EXPECT_EQ(255u, texture->GetImageBuffer()[c.bufferWidth * c.bufferHeight - 1]);
        // Drops the calls of the initialisation, so the counts below belong to the one frame.
        gl.Clear();
        texture->UploadFrame();
        // This has to be an assert, because the next line takes the first recorded call without
        // looking.
        ASSERT_EQ(1, gl.Count("TexSubImage2D")) << gl.Summary();
        const GLCall sub = gl.Named("TexSubImage2D")[0];
        // Level 0 at (0, 0), the whole buffer.
        EXPECT_EQ(0, sub.args[1]);
        EXPECT_EQ(0, sub.args[2]);
        EXPECT_EQ(0, sub.args[3]);
        // A frame covers the buffer and not the texture: 641x481 texels go into the 1024x512
        // texture, and the rest keeps its fill.
        EXPECT_EQ(c.bufferWidth, sub.args[4]);
        EXPECT_EQ(c.bufferHeight, sub.args[5]);
        EXPECT_EQ(0, gl.Count("TexImage2D")) << gl.Summary();
        Forget(texture);
    }
}

// A 5x3 image gives an 8x4 texture and a 6x4 buffer. Column 5 and row 3 are the repeated edge, and
// columns 6 and 7 lie outside the buffer.
TEST_F(VideoTextureGLES2, TheEdgeColumnAndRowInGLRepeatTheImagesLastColumnAndRow)
{
    g_GraphicsCaps.npotSupport = 0;
    SyntheticVideoTexture* texture = NewTexture();
    texture->InitVideoMemory(5, 3);
    texture->Play();
    // The walk calls UpdateFrame() on playing textures, so exactly one frame is written and
    // uploaded.
    BaseVideoTexture::UpdateVideoTextures();
    ASSERT_EQ(1, texture->frames);
    const std::vector<uint32_t> texels = ReadTexels(*texture);
    ASSERT_EQ(8u * 4u, texels.size());
    // The row stride is the texture's width of 8, not the buffer's 6.
    const auto at = [&](int x, int y) { return texels[size_t(y) * 8 + size_t(x)]; };
    for (int y = 0; y < 3; ++y)
    {
        SCOPED_TRACE(testing::Message() << "row " << y);
        // Neighbouring image columns must differ, or the equality below would prove nothing. The
        // low bytes here are 3 * 13 = 39 and 4 * 13 = 52.
        EXPECT_NE(at(3, y), at(4, y));
        EXPECT_EQ(at(4, y), at(5, y));
    }
    // The loop runs to column 5, so it includes the corner (5, 3), which repeats the image's last
    // pixel (4, 2) through both edges.
    for (int x = 0; x < 6; ++x)
    {
        SCOPED_TRACE(testing::Message() << "column " << x);
        EXPECT_NE(at(x, 1), at(x, 2));
        EXPECT_EQ(at(x, 2), at(x, 3));
    }
    // Past the buffer the texture keeps the fill of the scratch image it was made from.
    EXPECT_EQ(at(6, 0), at(7, 3));
    // The spare column holds image data and not the fill, so the two must differ.
    EXPECT_NE(at(5, 0), at(6, 0));

    // The same frame comes back through the generic image extraction, edge excluded.
    ImageBuffer image(5, 3, kTexFormatARGB32);
    ASSERT_TRUE(texture->ExtractImage(image, 0));
    ImageBuffer expected(5, 3, kTexFormatARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            reinterpret_cast<uint32_t*>(expected.GetRowPtr(y))[x] = texture->Pixel(x, y);
    // Rows are compared one at a time over 5 * 4 = 20 bytes, so any padding between the rows of an
    // image buffer does not matter.
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(0, std::memcmp(expected.GetRowPtr(y), image.GetRowPtr(y), 5 * 4)) << "row " << y;
}

TEST_F(VideoTextureGLES2, SizesWhoseBufferOverflowsLeaveNoBufferAndNoGPUTexture)
{
    // The limits are reached in different steps. INT_MAX rows leave no room for one more. 32768 *
    // 32768 is 2^30 pixels, and at four bytes each that makes 2^32, one more than 32 bits can
    // hold. 65536 * 65536 is 2^32 before the bytes are even counted.
    const struct
    {
        int width, height, npot;
        const char* message;
    } cases[] = {
        {4, INT_MAX, 0, "integer overflow in addition"},
        {4, INT_MAX, 2, "integer overflow in addition"},
        // 2^30 pixels with the spare row.
        {32768, 32767, 2, "integer overflow in multiplication"},
        // A product past 32 bits.
        {65536, 65536, 2, "integer overflow in multiplication"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " npot " << c.npot);
        g_GraphicsCaps.npotSupport = c.npot;
        // The log is emptied for each case, so a message left by the previous one cannot satisfy
        // the check.
        s_Log.clear();
        SyntheticVideoTexture* texture = NewTexture();
        GLRecorder gl;
        texture->InitVideoMemory(c.width, c.height);
        EXPECT_TRUE(LoggedContaining(c.message));
        EXPECT_EQ(nullptr, texture->GetImageBuffer());
        EXPECT_EQ(0, gl.Count("TexImage2D")) << gl.Summary();
        // A texture that failed to initialise is not entered in the ID registry, and extraction
        // from it reports failure.
        EXPECT_EQ(nullptr, Texture::FindTextureWithID(texture->GetTextureID()));
        EXPECT_FALSE(texture->DidUpdateThisFrame());
        ImageBuffer image(4, 4, kTexFormatARGB32);
        EXPECT_FALSE(texture->ExtractImage(image, 0));
        Forget(texture);
    }
}

TEST_F(VideoTextureGLES2, AnUnreadableTextureKeepsNoBufferAndCountsEveryFrameAsUpdated)
{
    g_GraphicsCaps.npotSupport = 0;
    SyntheticVideoTexture* texture = NewTexture();
    // Set before InitVideoMemory(), which then makes no buffer. The texture size and UV scale are
    // still chosen as for a readable texture.
    texture->SetReadable(false);
    ASSERT_FALSE(texture->IsReadable());
    GLRecorder gl;
    texture->InitVideoMemory(640, 480);
    EXPECT_EQ(nullptr, texture->GetImageBuffer());
    EXPECT_EQ(1024, texture->GetTextureWidth());
    EXPECT_FLOAT_EQ(0.625f, texture->GetUVScaleX());
    texture->UploadFrame();
    EXPECT_TRUE(texture->DidUpdateThisFrame());
    // The recorder covers both the initialisation and the frame, and as counts cannot be negative,
    // a sum of 0 means neither call was made.
    EXPECT_EQ(0, gl.Count("TexImage2D") + gl.Count("TexSubImage2D")) << gl.Summary();
    ImageBuffer image(4, 4, kTexFormatARGB32);
    // The first pixel serves as a marker: a failed extraction must leave the target image
    // untouched.
    const uint32_t before = *reinterpret_cast<uint32_t*>(image.GetRowPtr(0));
    EXPECT_FALSE(texture->ExtractImage(image, 0));
    EXPECT_EQ(before, *reinterpret_cast<uint32_t*>(image.GetRowPtr(0)));

    // A readable texture without a buffer (not initialised yet) has not updated.
    SyntheticVideoTexture* readable = NewTexture();
    // The same call as above with the opposite result: a missing buffer counts as an update only
    // when the texture is unreadable.
    readable->UploadFrame();
    EXPECT_FALSE(readable->DidUpdateThisFrame());
    // A source that refuses the flag keeps its texture readable.
    readable->acceptsUnreadable = false;
    readable->SetReadable(false);
    EXPECT_TRUE(readable->IsReadable());
}

TEST_F(VideoTextureGLES2, TheListUpdatesOnlyPlayingTexturesAndPausesAndStopsThemAll)
{
    g_GraphicsCaps.npotSupport = 0;
    SyntheticVideoTexture* idle = NewTexture();
    SyntheticVideoTexture* playing = NewTexture();
    // This one gets no video memory and is not played, yet the stop walk below must still reach
    // it.
    SyntheticVideoTexture* last = NewTexture();
    idle->InitVideoMemory(8, 8);
    playing->InitVideoMemory(8, 8);
    playing->Play();
    for (int frame = 0; frame < 3; ++frame)
    {
        BaseVideoTexture::UpdateVideoTextures();
        // InitVideoMemory() left the update flag set, so false here shows that the walk clears it
        // on textures that are not playing too.
        EXPECT_FALSE(idle->DidUpdateThisFrame()) << frame;
        EXPECT_EQ(0, idle->frames);
        EXPECT_TRUE(playing->DidUpdateThisFrame()) << frame;
        EXPECT_EQ(frame + 1, playing->frames);
    }

    BaseVideoTexture::PauseVideoTextures();
    EXPECT_FALSE(playing->IsPlaying());
    // The pause holds across a further walk: the frame count stays at 3 and the flag from the last
    // frame is cleared.
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_EQ(3, playing->frames);
    EXPECT_FALSE(playing->DidUpdateThisFrame());

    playing->Play();
    BaseVideoTexture::StopVideoTextures();
    // Stop() is called on every listed texture, whether it was playing or not.
    EXPECT_EQ(1, idle->stops);
    EXPECT_EQ(1, playing->stops);
    EXPECT_EQ(1, last->stops);
    EXPECT_FALSE(playing->IsPlaying());
    // Stopping leaves the GPU texture as it was.
    EXPECT_EQ(playing, Texture::FindTextureWithID(playing->GetTextureID()));

    // A destroyed texture leaves the list, the others keep their order, and its GL texture goes.
    const int count = BaseVideoTexture::GetVideoTextureCount();
    // The GL name is looked up while the texture exists, since its ID is needed for that and the
    // name is checked again after the deletion.
    const GLuint name = GLuint(GetTextureIDToNameMap().FindValue(playing->GetTextureID()));
    ASSERT_NE(0u, name);
    ASSERT_TRUE(glIsTexture(name));
    Forget(playing);
    ASSERT_EQ(count - 1, BaseVideoTexture::GetVideoTextureCount());
    // The count was taken before the removal, when the three textures stood at count - 3, count -
    // 2 and count - 1. With the middle one gone, idle keeps its place and last moves down by one.
    EXPECT_EQ(idle, BaseVideoTexture::GetVideoTexture(count - 3));
    EXPECT_EQ(last, BaseVideoTexture::GetVideoTexture(count - 2));
    EXPECT_FALSE(glIsTexture(name));
}
