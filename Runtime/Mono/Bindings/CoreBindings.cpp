#include "Runtime/Mono/Bindings/CoreBindings.h"

void RegisterAllCoreBindings()
{
    RegisterDebugBindings();
    RegisterObjectBindings();
    RegisterTimeBindings();
    RegisterRandomBindings();
    RegisterMathfBindings();
    RegisterVectorBindings();
    RegisterQuaternionBindings();
    RegisterMatrixBindings();
    RegisterBoundsBindings();
}
