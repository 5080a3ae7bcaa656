#pragma once
// A component beside a tree's MeshRenderer (class 193). Before each rendering of the object it
// hands the renderer the wind of the active wind zones over the renderer's bounds as "_Wind",
// turned into the object's own space, with the wind's fourth component as it is. It keeps no data.

#include "Runtime/Core/Scene/Component.h"

class Tree : public Varav::Component
{
    DECLARE_OBJECT_CLASS(Tree, Varav::Component, 193)
public:
    Tree(MemoryLabel label, ObjectCreationMode mode);

    static void InitializeClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t GetSupportedMessages() override;
    void OnWillRenderObject();
};
