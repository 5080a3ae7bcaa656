#pragma once
// The internal calls of the managed BitStream: each serializes one value through the state
// packer the stream points at during "OnSerializeNetworkView", and raises a
// NullReferenceException "CHECK_PTR" on a stream that has none.
void RegisterBitStreamBindings();
