#pragma once
// Puts recording tables in place of the current GL tables for its lifetime: every GL call a device
// makes is logged with its numeric arguments and then passed on to the real GL, so a test sees
// both the calls and the real pixels. One recorder at a time.

#include "Platform/GLES/GLDispatch.h"

#include <string>
#include <vector>

struct GLCall
{
    const char* name; // without the "gl" prefix: "Clear", "BindFramebuffer", "discardFramebuffer"
    // Integer, enum and floating arguments in order; pointers count as 0.
    std::vector<double> args;
};

class GLRecorder
{
public:
    GLRecorder();
    ~GLRecorder();
    GLRecorder(const GLRecorder&) = delete;
    GLRecorder& operator=(const GLRecorder&) = delete;

    const std::vector<GLCall>& Calls() const { return m_Calls; }
    int Count(const char* name) const;
    int Total() const { return static_cast<int>(m_Calls.size()); }
    void Clear() { m_Calls.clear(); }
    // The recorded calls of one name, in order.
    std::vector<GLCall> Named(const char* name) const;
    // "Clear BindFramebuffer ..." for failure messages.
    std::string Summary() const;
    // While paused, calls pass through unrecorded.
    void SetPaused(bool paused) { m_Paused = paused; }

    void Record(const char* name, std::vector<double>&& args)
    {
        if (!m_Paused)
            m_Calls.push_back({name, std::move(args)});
    }
    static GLRecorder* Current() { return s_Current; }
    const GLDispatch& Real() const { return m_RealGL; }
    const GLESEntryPoints& RealEntryPoints() const { return m_RealGLES; }

private:
    static GLRecorder* s_Current;
    GLDispatch m_RealGL;
    GLESEntryPoints m_RealGLES;
    GLDispatch m_RecordingGL;
    GLESEntryPoints m_RecordingGLES;
    GLDispatch* m_SavedGL;
    GLESEntryPoints* m_SavedGLES;
    std::vector<GLCall> m_Calls;
    bool m_Paused = false;
};
