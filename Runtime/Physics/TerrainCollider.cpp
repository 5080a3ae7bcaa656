#include "Runtime/Physics/TerrainCollider.h"

#include "Runtime/Core/Transfer/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(TerrainCollider)
IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)

namespace
{
float Reciprocal(float value)
{
    return value != 0 ? 1.0f / value : 0.0f;
}
}

TerrainCollider::TerrainCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_ReciprocalSize(0, 0, 0)
{
}

template <class TransferFunction>
void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void TerrainCollider::SetTerrainSize(const Vector3f& size)
{
    m_ReciprocalSize = Vector3f(Reciprocal(size.x), Reciprocal(size.y), Reciprocal(size.z));
}
