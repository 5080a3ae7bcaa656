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
    RegisterSerializedWrapperBindings();
    RegisterGradientBindings();
    RegisterGizmosBindings();
    RegisterLayerMaskBindings();
    RegisterProfilerBindings();
    RegisterCrashReportBindings();
    RegisterAsyncOperationBindings();
    RegisterBehaviourBindings();
    RegisterMonoBehaviourBindings();
    RegisterTransformBindings();
    RegisterPlayerPrefsBindings();
    RegisterGameObjectBindings();
    RegisterComponentBindings();
    RegisterApplicationBindings();
    RegisterResourcesBindings();
    RegisterScriptableObjectBindings();
    RegisterWeakListenerBindings();
    RegisterScreenBindings();
}
