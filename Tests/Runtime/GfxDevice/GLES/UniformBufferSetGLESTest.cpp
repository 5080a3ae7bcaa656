// The uniform buffer set on the real context (Mesa gives 3.2 even to an ES 2.0 request, so
// uniform buffers exist), with the GL calls recorded on the way.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/UniformBufferSetGLES.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"
#include "Tests/Runtime/GfxDevice/Shared/GLTestContext.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <cstring>

namespace
{
// Runs each test on a private copy of the GL entry table, with bindBufferBase looked up through
// EGL. The device code reads the table through g_GLES, so pointing that at the copy is enough, and
// the shared table is never written.
class UniformBufferSet : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        m_Saved = g_GLES;
        m_Table = *g_GLES;
        m_Table.bindBufferBase = reinterpret_cast<PFNVARAVBINDBUFFERBASEPROC>(eglGetProcAddress("glBindBufferBase"));
        g_GLES = &m_Table;
    }
    void TearDown() override
    {
        // The pointer goes back before the base class tears down. m_Table dies with the fixture,
        // and g_GLES must not be left pointing into it.
        g_GLES = m_Saved;
        GLTestFixture::TearDown();
    }

    static GLuint BoundAt(GLuint binding)
    {
        // Starting from -1 keeps a failed query apart from an empty binding point: it returns
        // 0xFFFFFFFF, while unbound reads 0.
        GLint name = -1;
        glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, binding, &name);
        return GLuint(name);
    }

    GLESEntryPoints* m_Saved = nullptr;
    GLESEntryPoints m_Table;
};

TEST_F(UniformBufferSet, OneBufferPerNameAndSize)
{
    UniformBufferSetGLES set;
    const int a = set.Create(5, 64);
    EXPECT_EQ(set.Create(5, 64), a);
    const int b = set.Create(5, 128);
    EXPECT_NE(b, a);
    // A 64 KiB block must not wrap to size 0, and a name id of 65536 must not meet name 0.
    const int big = set.Create(5, 65536);
    const int zeroName = set.Create(0, 64);
    const int wideName = set.Create(65536, 64);
    // Six calls to Create so far, but the repeated (5, 64) gave back its old index, so there are
    // five buffers.
    EXPECT_EQ(set.GetBufferCount(), 5);
    EXPECT_NE(big, a);
    EXPECT_NE(wideName, zeroName);
    EXPECT_EQ(set.FindIndex(5, 65536, -1), big);
    EXPECT_EQ(set.FindIndex(65536, 64, -1), wideName);
    // A lookup does not create: name 5 exists with other sizes, but not with 32. A size of 0 is
    // refused with -1 too.
    EXPECT_EQ(set.FindIndex(5, 32, -1), -1);
    EXPECT_EQ(set.Create(5, 0), -1);

    int size = 0;
    // The allocation is tracked under the GL name with high bits set, so buffer 3 would be found
    // at 0xB0000003.
    EXPECT_TRUE(GetTrackedGfxAllocation(uintptr_t(set.GetGLBuffer(big)) | 0xB0000000u, &size, nullptr));
    EXPECT_EQ(size, 65536);
    for (int i = 0; i < set.GetBufferCount(); ++i)
    {
        // A new buffer starts dirty with a zeroed shadow and no binding point, so the first update
        // uploads defined contents even if no data was set.
        EXPECT_TRUE(set.IsDirty(i));
        EXPECT_EQ(set.GetBindingIndex(i), -1);
        EXPECT_EQ(set.GetShadow(i)[0], 0);
    }
    // The GL name is taken before Clear, since the index means nothing once the set is empty.
    const GLuint first = set.GetGLBuffer(a);
    set.Clear();
    EXPECT_EQ(set.GetBufferCount(), 0);
    EXPECT_FALSE(GetTrackedGfxAllocation(uintptr_t(first) | 0xB0000000u, nullptr, nullptr));
    EXPECT_FALSE(glIsBuffer(first));
}

TEST_F(UniformBufferSet, EqualBytesMarkDirtyOnceAndOnlyDirtyBuffersUpload)
{
    UniformBufferSetGLES set;
    const int a = set.Create(1, 32);
    const int b = set.Create(2, 32);
    // Uses up the dirty state that creation leaves, so the flags below come from SetData alone.
    set.UpdateAndBind();
    EXPECT_FALSE(set.IsDirty(a));

    const float value[4] = {1, 2, 3, 4};
    EXPECT_TRUE(set.SetData(a, 16, value, sizeof(value)));
    EXPECT_TRUE(set.IsDirty(a));
    set.UpdateAndBind();
    EXPECT_FALSE(set.IsDirty(a));
    // The result tells whether the range was accepted, not whether anything changed. Equal bytes
    // return true and leave the buffer clean.
    EXPECT_TRUE(set.SetData(a, 16, value, sizeof(value)));
    EXPECT_FALSE(set.IsDirty(a)) << "the same bytes again change nothing";
    const int one = 0x3F800000;
    EXPECT_TRUE(set.SetData(b, 0, &one, 4));
    EXPECT_TRUE(set.IsDirty(b));

    GLRecorder recorder;
    set.UpdateAndBind();
    const std::vector<GLCall> uploads = recorder.Named("BufferData");
    ASSERT_EQ(uploads.size(), 1u) << recorder.Summary();
    // Four bytes changed, yet the upload is the whole 32-byte buffer.
    EXPECT_EQ(uploads[0].args[1], 32);
    EXPECT_EQ(recorder.Count("bindBufferBase"), 0) << "no buffer has a binding point";
    EXPECT_FALSE(set.IsDirty(b));

    // What reached GL is the shadow.
    glBindBuffer(GL_UNIFORM_BUFFER, set.GetGLBuffer(a));
    const void* mapped = glMapBufferRange(GL_UNIFORM_BUFFER, 0, 32, GL_MAP_READ_BIT);
    ASSERT_NE(mapped, nullptr);
    // The data was set at offset 16, so the comparison starts there in the mapped buffer.
    EXPECT_EQ(std::memcmp(static_cast<const uint8_t*>(mapped) + 16, value, sizeof(value)), 0);
    glUnmapBuffer(GL_UNIFORM_BUFFER);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

TEST_F(UniformBufferSet, RangesOutsideTheBufferAreRefused)
{
    UniformBufferSetGLES set;
    const int a = set.Create(1, 16);
    set.UpdateAndBind();
    // Twenty bytes, so that even the refused length of 20 would stay inside the source array.
    const uint8_t bytes[20] = {1};
    struct Case
    {
        int index, offset, length;
        bool accepted;
    };
    // The buffer has 16 bytes: 12 + 4 just fits and 13 + 4 = 17 does not. 0x7FFFFFF0 + 0x20 goes
    // past the largest int, so a plain signed sum could turn negative and seem to fit. Index 1 is
    // one past the only buffer.
    for (const Case& c : {Case{a, 0, 16, true}, Case{a, 12, 4, true}, Case{a, 13, 4, false}, Case{a, 0, 20, false},
                          Case{a, -4, 4, false}, Case{a, 0x7FFFFFF0, 0x20, false}, Case{1, 0, 4, false}, Case{-1, 0, 4, false}})
        EXPECT_EQ(set.SetData(c.index, c.offset, bytes, c.length), c.accepted) << c.index << " " << c.offset << " " << c.length;
}

TEST_F(UniformBufferSet, BindsOnlyBuffersWithABindingPointAndOnlyWhenItChanges)
{
    UniformBufferSetGLES set;
    const int a = set.Create(1, 16);
    const int b = set.Create(2, 16);
    // With a binding point as third argument the lookup also records it on the buffer it finds.
    // The tests above pass -1 to look without binding.
    EXPECT_EQ(set.FindIndex(1, 16, 3), a);
    EXPECT_EQ(set.GetBindingIndex(a), 3);

    GLRecorder recorder;
    set.UpdateAndBind();
    EXPECT_EQ(recorder.Count("BufferData"), 2) << "a buffer without a binding point is still uploaded";
    ASSERT_EQ(recorder.Count("bindBufferBase"), 1);
    EXPECT_EQ(recorder.Named("bindBufferBase")[0].args[1], 3);
    EXPECT_EQ(BoundAt(3), set.GetGLBuffer(a));

    recorder.Clear();
    set.UpdateAndBind();
    // Nothing is dirty and point 3 already holds the right buffer, so the second update makes no
    // GL call at all.
    EXPECT_EQ(recorder.Total(), 0) << recorder.Summary();

    // The next program reads block 2 at point 3 and block 1 not at all.
    set.ResetBindings();
    EXPECT_EQ(set.GetBindingIndex(a), -1);
    set.FindIndex(2, 16, 3);
    set.UpdateAndBind();
    // Buffer b takes point 3 over from a. Buffer a has no point now and gets no call, not even one
    // to unbind it.
    EXPECT_EQ(recorder.Count("bindBufferBase"), 1);
    EXPECT_EQ(BoundAt(3), set.GetGLBuffer(b));

    // After clearing nothing counts as bound: a new buffer on point 3 is bound again.
    set.Clear();
    // GL may hand out a deleted buffer's name again, so c can have the name that was last bound at
    // point 3. A binding remembered across Clear would then match by mistake and skip the bind.
    const int c = set.Create(1, 16);
    set.FindIndex(1, 16, 3);
    recorder.Clear();
    set.UpdateAndBind();
    EXPECT_EQ(recorder.Count("bindBufferBase"), 1);
    EXPECT_EQ(BoundAt(3), set.GetGLBuffer(c));
    set.Clear();
    EXPECT_EQ(BoundAt(3), 0u) << "deleting a bound buffer unbinds it";
}
} // namespace
