#include "Runtime/Core/GameCode/EditorExtension.h"

#include "Runtime/Core/Transfer/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(EditorExtension)

// The plain class describes and transfers nothing of its own; derived classes start their
// bodies from it.
void EditorExtension::SerializeWrite(BinaryWriteTransfer&) {}
void EditorExtension::SerializeRead(BinaryReadTransfer&) {}
void EditorExtension::SerializeRemapPPtrs(ReferenceRemapTransfer&) {}
void EditorExtension::SerializeTypeTree(TypeTreeTransfer&) {}
