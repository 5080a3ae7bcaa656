#pragma once
// Everything a class's source file needs to instantiate its transfer body with the four transfer
// objects (IMPLEMENT_OBJECT_SERIALIZE).

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"
#include "Runtime/Core/Transfer/TransferFlags.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
