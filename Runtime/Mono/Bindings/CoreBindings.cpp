#include "Runtime/Mono/Bindings/CoreBindings.h"

void RegisterAllCoreBindings()
{
    RegisterDebugBindings();
    RegisterUnhandledExceptionBindings();
    RegisterObjectBindings();
    RegisterTimeBindings();
    RegisterRandomBindings();
    RegisterMathfBindings();
    RegisterVectorBindings();
    RegisterQuaternionBindings();
    RegisterMatrixBindings();
    RegisterBoundsBindings();
    RegisterGradientBindings();
    RegisterAsyncOperationBindings();
    RegisterBehaviourBindings();
    RegisterTransformBindings();
    RegisterPlayerPrefsBindings();
}
