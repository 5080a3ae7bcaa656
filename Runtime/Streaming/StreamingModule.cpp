/*
 * Hands callbacks to the startup, class and Mono registries and does no other work itself: no
 * bundle or stream is created here, and what is registered runs when those registries call it.
 */
#include "Runtime/Streaming/StreamingModule.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Streaming/AssetBundle.h"
#include "Runtime/Streaming/Scripting/AssetBundleBindings.h"
#include "Runtime/Streaming/VaravWebStream.h"
#include "Runtime/Streaming/WebStreamLzmaAllocator.h"

void InitializeStreamingModule()
{
    RegisterWebStreamBlockShutdown();
    RegisterWebStreamLzmaShutdown();
    SetEngineClassRegistrationRecord(AssetBundle::kClassID, &AssetBundle::RegisterCallbacks);
    AddInternalCallRegistration(&RegisterAssetBundleBindings);
}
