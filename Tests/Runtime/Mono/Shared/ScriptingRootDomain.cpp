/*
 * Starts a bare Mono root domain and opens assembly images in it.
 */
#include "Tests/Runtime/Mono/Shared/ScriptingRootDomain.h"

#include <mono/jit/jit.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-debug.h>

#include "Runtime/Mono/ThreadSuspension.h"

MonoDomain* StartTestRootDomain(bool withSymbols)
{
    // The configuration, the optional symbol support and the suspension mode are all settled
    // before the call below creates the domain.
    mono_config_parse(nullptr);
    if (withSymbols)
        mono_debug_init(MONO_DEBUG_FORMAT_MONO);
    UsePreemptiveThreadSuspension();
    return mono_jit_init_version("Varav Root Domain", "v4.0.30319");
}

MonoImage* OpenTestAssemblyImage(MonoDomain* domain, const std::string& path)
{
    MonoAssembly* assembly = mono_domain_assembly_open(domain, path.c_str());
    return assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
}
