#pragma once
// Compiled field lists of fixture classes run over whole objects, as a behaviour's transfer runs them.

#include "Runtime/Core/Transfer/TransferFlags.h"
#include "Runtime/Mono/Serialization/ScriptFieldCommandCache.h"

#include <cstdint>
#include <string>
#include <vector>

struct TypeTree;

ScriptFieldCommandList BuildFixtureList(const char* className, TransferKindKey key);
std::vector<std::string> CommandFieldNames(const ScriptFieldCommandList& list);

std::vector<uint8_t> WriteFields(const char* className, MonoObject* instance);
// Reads the bytes into the instance; answers the number of bytes consumed, or -1 after a read past the end.
long ReadFields(const char* className, MonoObject* instance, const std::vector<uint8_t>& bytes, TransferFlags flags = 0);
// The type-tree list of the class under one "Base" node, which becomes the root.
void BuildFieldTypeTree(const char* className, MonoObject* instance, TypeTree& root);
// "name:type" for the node and its subtree, depth-first, children in brackets.
std::string TypeTreeShape(const TypeTree& node);

std::vector<uint8_t> Int32Bytes(std::initializer_list<int32_t> words);
MonoObject* FieldObject(MonoObject* holder, const char* field);
void SetFieldObject(MonoObject* holder, const char* field, MonoObject* value);
int32_t FieldInt(MonoObject* holder, const char* field);
void SetFieldInt(MonoObject* holder, const char* field, int32_t value);
