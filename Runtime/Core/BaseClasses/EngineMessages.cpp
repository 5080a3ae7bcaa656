/*
 * Defines the engine's message identifiers as global objects, each built from the message text, a
 * number, a parameter type and an optional type name. The parameter type is either a class ID or
 * one of the kMessageParameter constants. Within this file the objects are constructed from top to
 * bottom, so inserting or moving a line shifts the order of those after it. C++ fixes no such
 * order against globals of other source files, so their initializers should not count on these
 * being ready.
 */
#include "Runtime/Core/BaseClasses/EngineMessages.h"

// Parameter class IDs of object parameters: 1 GameObject, 2 Component, 43 Mesh, 50 Rigidbody2D,
// 53 Collider2D, 56 Collider. All definitions live in this one file so that their construction
// order is fixed.

MessageIdentifier kOnTriggerEnter("OnTriggerEnter", 1, 56, nullptr);
// Each variable is named as its message text with a k in front; the text is a separate string, so
// renaming one does not rename the other.
MessageIdentifier kOnTriggerExit("OnTriggerExit", 1, 56, nullptr);
MessageIdentifier kOnTriggerStay("OnTriggerStay", 1, 56, nullptr);
// Collision messages carry a collision parameter instead of a collider, so their handlers cannot
// share a signature with the trigger messages above.
MessageIdentifier kOnCollisionEnter("OnCollisionEnter", 1, kMessageParameterCollision, nullptr);
MessageIdentifier kOnCollisionExit("OnCollisionExit", 1, kMessageParameterCollision, nullptr);
MessageIdentifier kOnCollisionStay("OnCollisionStay", 1, kMessageParameterCollision, nullptr);
MessageIdentifier kOnCollisionEnter2D("OnCollisionEnter2D", 1, kMessageParameterCollision2D, nullptr);
MessageIdentifier kOnCollisionExit2D("OnCollisionExit2D", 1, kMessageParameterCollision2D, nullptr);
MessageIdentifier kOnCollisionStay2D("OnCollisionStay2D", 1, kMessageParameterCollision2D, nullptr);
// The 2D triggers pass class 53 where the 3D ones pass 56; the two families stay separate in both
// name and parameter.
MessageIdentifier kOnTriggerEnter2D("OnTriggerEnter2D", 1, 53, nullptr);
MessageIdentifier kOnTriggerExit2D("OnTriggerExit2D", 1, 53, nullptr);
MessageIdentifier kOnTriggerStay2D("OnTriggerStay2D", 1, 53, nullptr);
MessageIdentifier kOnJointBreak("OnJointBreak", 1, kMessageParameterFloat, nullptr);
MessageIdentifier kOnTransformChanged("OnTransformChanged", 0, kMessageParameterInt, nullptr);
// The two ones mean different things: only the third argument is a class ID, here GameObject.
MessageIdentifier kOnParticleCollision("OnParticleCollision", 1, 1, nullptr);
MessageIdentifier kOnDidModifyMeshValidity("OnDidModifyMeshValidity", 0, 0, nullptr);
// The one mesh message here that names Mesh (43) as its parameter; the validity, bounds and
// general change messages pass 0.
MessageIdentifier kOnDidModifyMeshDelete("OnDidModifyMeshDelete", 0, 43, nullptr);
MessageIdentifier kOnDidModifyMeshBounds("OnDidModifyMeshBounds", 0, 0, nullptr);
MessageIdentifier kOnDidModifyMesh("OnDidModifyMesh", 0, 0, nullptr);
MessageIdentifier kOnLayersChanged("OnLayersChanged", 0, 0, nullptr);
// The 2 stands in the second place, so it is not the Component class ID; in the next line it
// stands in the third place and is.
MessageIdentifier kOnDestroyedComponent("OnDestroyedComponent", 2, 0, nullptr);
MessageIdentifier kOnDidAddComponent("OnDidAddComponent", 0, 2, nullptr);
MessageIdentifier kOnBecameVisible("OnBecameVisible", 1, 0, nullptr);
MessageIdentifier kOnBecameInvisible("OnBecameInvisible", 1, 0, nullptr);
MessageIdentifier kOnWillRenderObject("OnWillRenderObject", 5, 0, nullptr);
MessageIdentifier kOnPreCull("OnPreCull", 5, 0, nullptr);
MessageIdentifier kOnPostRender("OnPostRender", 5, 0, nullptr);
MessageIdentifier kOnPreRender("OnPreRender", 5, 0, nullptr);
MessageIdentifier kOnControllerColliderHit("OnControllerColliderHit", 1, kMessageParameterScriptObject, nullptr);
MessageIdentifier kOnAnimatorMove("OnAnimatorMove", 5, 0, nullptr);
// The parameter is a record the handler can answer through, by setting its handled field.
// OnAnimatorMove passes 0 for its parameter type.
MessageIdentifier kOnAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", 0, kMessageParameterAnimatorRootMotion, nullptr);
MessageIdentifier kOnAnimatorIK("OnAnimatorIK", 5, kMessageParameterInt, nullptr);
MessageIdentifier kForceRecreateCollider("ForceRecreateCollider", 0, 0, nullptr);
MessageIdentifier kRecreateRigidBodyDependencies2D("RecreateRigidBodyDependencies2D", 0, 50, nullptr);
// The parameter type is plain int, as for OnLevelWasLoaded; only the last argument sets it apart,
// by naming a type for that int.
MessageIdentifier kOnServerInitialized("OnServerInitialized", 1, kMessageParameterInt, "NetworkPlayer");
MessageIdentifier kOnPlayerConnected("OnPlayerConnected", 1, kMessageParameterInt, "NetworkPlayer");
MessageIdentifier kOnConnectedToServer("OnConnectedToServer", 1, 0, nullptr);
MessageIdentifier kOnPlayerDisconnected("OnPlayerDisconnected", 1, kMessageParameterInt, "NetworkPlayer");
MessageIdentifier kOnDisconnectedFromServer("OnDisconnectedFromServer", 1, kMessageParameterInt, "NetworkDisconnection");
MessageIdentifier kOnFailedToConnect("OnFailedToConnect", 1, kMessageParameterInt, "NetworkConnectionError");
// Shares its type name with OnFailedToConnect, as the two disconnection messages share theirs, so
// the message itself must tell which connection is meant.
MessageIdentifier kOnFailedToConnectToMasterServer("OnFailedToConnectToMasterServer", 1, kMessageParameterInt, "NetworkConnectionError");
MessageIdentifier kOnDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", 1, kMessageParameterInt, "NetworkDisconnection");
MessageIdentifier kOnMasterServerEvent("OnMasterServerEvent", 1, kMessageParameterInt, "MasterServerEvent");
MessageIdentifier kOnLevelWasLoaded("OnLevelWasLoaded", 1, kMessageParameterInt, nullptr);
MessageIdentifier kOnApplicationPause("OnApplicationPause", 1, kMessageParameterBool, nullptr);
MessageIdentifier kOnApplicationFocus("OnApplicationFocus", 1, kMessageParameterBool, nullptr);
MessageIdentifier kOnApplicationQuit("OnApplicationQuit", 1, 0, nullptr);
MessageIdentifier kOnTerrainChanged("OnTerrainChanged", 1, kMessageParameterInt, "TerrainChangedFlags");
MessageIdentifier kSetLightmapIndex("SetLightmapIndex", 1, kMessageParameterInt, nullptr);
MessageIdentifier kShiftLightmapIndex("ShiftLightmapIndex", 1, kMessageParameterInt, nullptr);
MessageIdentifier kOnDidModifyAnimatorController("OnDidModifyAnimatorController", 0, 0, nullptr);
MessageIdentifier kOnDidModifyMotion("OnDidModifyMotion", 0, 0, nullptr);
// The only message here with a vector parameter.
MessageIdentifier kOnDidVelocityChange("OnDidVelocityChange", 4, kMessageParameterVector3, nullptr);
MessageIdentifier kOnDidModifyAvatar("OnDidModifyAvatar", 0, 0, nullptr);
MessageIdentifier kOnRectTransformRemoved("OnRectTransformRemoved", 1, 0, nullptr);
MessageIdentifier kOnRectTransformDimensionsChange("OnRectTransformDimensionsChange", 1, 0, nullptr);

// Runs no code: the identifiers above come into being as globals, whether or not this is called.
void RegisterScriptMessages()
{
}
