/*
 * Looks up GL functions by name and fills the core table with them, through a test's resolver
 * while one is set.
 */
#include "Platform/GLES/GLDispatch.h"

#include <EGL/egl.h>
#include <dlfcn.h>

#include <mutex>

namespace
{
GLProcAddressResolver s_TestResolver = nullptr;
}

void SetGLProcAddressResolverForTests(GLProcAddressResolver resolver)
{
    s_TestResolver = resolver;
}

void* GetGLProcAddress(const char* name)
{
    if (s_TestResolver)
        return s_TestResolver(name);
    static void* s_Self = nullptr;
    static std::once_flag s_Once;
    // A null path opens the program itself, so dlsym also searches the libraries loaded with it.
    std::call_once(s_Once, [] { s_Self = dlopen(nullptr, RTLD_LOCAL | RTLD_LAZY); });
    if (s_Self)
    {
        if (void* symbol = dlsym(s_Self, name))
            return symbol;
    }
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

bool LoadGLDispatch(GLDispatch& table)
{
    bool complete = true;
// The assignment stands before the && test, so a missing function does not stop the later ones
// from loading.
#define VARAV_GL_LOAD(name, type)                                                   \
    table.name = reinterpret_cast<type>(GetGLProcAddress("gl" #name));             \
    complete = complete && table.name != nullptr;
    VARAV_GL_CORE_FUNCTIONS(VARAV_GL_LOAD)
#undef VARAV_GL_LOAD
    return complete;
}
