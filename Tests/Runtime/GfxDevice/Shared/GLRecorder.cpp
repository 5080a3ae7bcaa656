/*
 * Records GL calls by pointing g_GL and g_GLES at tables filled with generated functions. Each of
 * these notes its name and arguments in the current recorder, then forwards to a copy of the real
 * table taken at construction. Count, Named and Summary only read that list, and the destructor
 * puts the old tables back.
 */
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"

#include <cstring>
#include <type_traits>

// The generated functions have GL's own signatures, with no room for an object pointer, so they
// find the recorder here.
GLRecorder* GLRecorder::s_Current = nullptr;

namespace
{
// The branch is chosen at compile time because a pointer cannot be cast to double. GL_TRUE is
// recorded as 1, for example.
template <class T>
double ArgValue(T value)
{
    if constexpr (std::is_arithmetic_v<T>)
        return static_cast<double>(value);
    else
        return 0.0;
}

// The member pointer is part of the type, so two GL functions with the same signature still get
// their own Call and s_Name.
template <class Table, auto Member, class Fn>
struct Thunk;

template <class Table, auto Member, class R, class... A>
struct Thunk<Table, Member, R(GL_APIENTRY*)(A...)>
{
    static const char* s_Name;
    static R GL_APIENTRY Call(A... a)
    {
        GLRecorder* recorder = GLRecorder::Current();
        recorder->Record(s_Name, std::vector<double>{ArgValue(a)...});
        // Forwards through the saved copies; going through g_GL would lead back to this function
        // without end.
        if constexpr (std::is_same_v<Table, GLDispatch>)
            return (recorder->Real().*Member)(a...);
        else
            return (recorder->RealEntryPoints().*Member)(a...);
    }
};

template <class Table, auto Member, class R, class... A>
const char* Thunk<Table, Member, R(GL_APIENTRY*)(A...)>::s_Name = nullptr;
} // namespace

// Both globals are dereferenced here, so the real tables must be in place before a recorder is
// made.
GLRecorder::GLRecorder() : m_RealGL(*g_GL), m_RealGLES(*g_GLES), m_SavedGL(g_GL), m_SavedGLES(g_GLES)
{
    // A member stays null where the real one is null, so availability tests still see the truth.
#define VARAV_WRAP(Table, table, real, name, type)                                 \
    Thunk<Table, &Table::name, type>::s_Name = #name;                              \
    table.name = real.name ? &Thunk<Table, &Table::name, type>::Call : nullptr;
#define VARAV_WRAP_GL(name, type) VARAV_WRAP(GLDispatch, m_RecordingGL, m_RealGL, name, type)
#define VARAV_WRAP_GLES(name, type) VARAV_WRAP(GLESEntryPoints, m_RecordingGLES, m_RealGLES, name, type)
    VARAV_GL_CORE_FUNCTIONS(VARAV_WRAP_GL)
    VARAV_GLES_ENTRY_POINTS(VARAV_WRAP_GLES)
#undef VARAV_WRAP_GLES
#undef VARAV_WRAP_GL
#undef VARAV_WRAP
    s_Current = this;
    // Switched last, when the tables are filled and s_Current is set, because Call uses the
    // recorder without a null check. The destructor goes the other way round for the same reason.
    g_GL = &m_RecordingGL;
    g_GLES = &m_RecordingGLES;
}

GLRecorder::~GLRecorder()
{
    g_GL = m_SavedGL;
    g_GLES = m_SavedGLES;
    s_Current = nullptr;
}

int GLRecorder::Count(const char* name) const
{
    int count = 0;
    for (const GLCall& call : m_Calls)
        count += std::strcmp(call.name, name) == 0;
    return count;
}

std::vector<GLCall> GLRecorder::Named(const char* name) const
{
    std::vector<GLCall> out;
    for (const GLCall& call : m_Calls)
        if (std::strcmp(call.name, name) == 0)
            out.push_back(call);
    return out;
}

std::string GLRecorder::Summary() const
{
    std::string out;
    for (const GLCall& call : m_Calls)
    {
        if (!out.empty())
            out += ' ';
        out += call.name;
    }
    return out;
}
