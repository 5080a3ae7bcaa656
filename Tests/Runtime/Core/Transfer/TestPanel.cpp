/*
 * Expands the class and serialization macros for both panel classes, base first.
 */
#include "Tests/Runtime/Core/Transfer/TestPanel.h"

#include "Runtime/Core/Transfer/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(TestPanelBase)
IMPLEMENT_OBJECT_SERIALIZE(TestPanelBase)
IMPLEMENT_OBJECT_CLASS(TestPanel)
IMPLEMENT_OBJECT_SERIALIZE(TestPanel)
