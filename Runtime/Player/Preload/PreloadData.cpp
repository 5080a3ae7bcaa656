#include "Runtime/Player/Preload/PreloadData.h"

#include "Runtime/Core/Transfer/TransferFunctions.h"

template <class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
}

IMPLEMENT_OBJECT_CLASS(PreloadData)
IMPLEMENT_OBJECT_SERIALIZE(PreloadData)
