#pragma once
// The managed handle of a native asynchronous operation: a VaravEngine.AsyncOperation (or one of
// its request subclasses) whose first field after the object header is the operation's address.
// The handle owns one reference, given back by its finaliser.

#include "Runtime/Mono/MonoIncludes.h"

class AsyncOperation;

// A new handle of the class (VaravEngine.AsyncOperation or a subclass) that takes over the
// caller's reference to the operation. Null when the class is null or the object cannot be made;
// the reference is then given back.
MonoObject* NewManagedAsyncOperation(MonoClass* handleClass, AsyncOperation* operation);
// The operation a handle holds; null for a null handle or one made by the managed constructor.
AsyncOperation* GetAsyncOperationOfManagedObject(MonoObject* handle);
