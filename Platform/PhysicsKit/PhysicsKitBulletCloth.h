#pragma once
// Inside the Bullet kit: cloths as Bullet soft bodies in the scene's soft-rigid world. Not part of
// the kit's interface; the kit's scene (PhysicsKitBulletScene.h) makes, steps and releases them through these.

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "Platform/PhysicsKit/PhysicsKitCloth.h"

namespace PhysicsKit
{
// Null for a descriptor without a usable mesh or receive buffers.
// The cloth meets the shapes of both worlds: the static actors' in the world it steps in, the bodies'
// in the scene's world of query objects.
ClothActor* CreateBulletCloth(btSoftRigidDynamicsWorld& world, const btCollisionWorld& bodyShapes, const ClothDesc& desc);
void ReleaseBulletCloth(btSoftRigidDynamicsWorld& world, ClothActor& cloth);
// Around the world's step: the attachments follow their shapes, the acceleration and forces act,
// and a frozen (sleeping or static) cloth is held in place.
void BeforeBulletClothStep(ClothActor& cloth, float elapsedTime);
void AfterBulletClothStep(ClothActor& cloth);
// The simulated mesh into the cloth's receive buffers.
void WriteBulletClothResults(ClothActor& cloth);
// Attachments to a shape that goes are dropped.
void ForgetBulletClothShape(ClothActor& cloth, const Shape& shape);
ClothMesh* CreateBulletClothMesh(const Stream& stream);
void ReleaseBulletClothMesh(ClothMesh& mesh);
}
