/*
 * Asks the maker at most twice: a maker that refuses level 3 is asked again for level 2.
 */
#include "Classes/MainDisplayContext.h"

#include "Classes/EngineInterface.h"
#include "Platform/HostKit/SystemVersion.h"

int CreateContextForAllowedApi(bool (*makeContext)(int apiLevel))
{
    const bool systemHasApi3 = CompareVersionTexts(GetHostSystemVersion(), "7.0") >= 0;
    if (systemHasApi3 && IsGLESApiSupported(3) && makeContext(3))
        return 3;
    return makeContext(2) ? 2 : 0;
}
