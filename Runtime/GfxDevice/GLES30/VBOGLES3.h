#pragma once
// The vertex side of the OpenGL ES 3.0 device: the attribute layout every draw path fills and
// applies. Attribute i has a fixed meaning: 0 position, 1 colour, 2 normal, 3..10 texture
// coordinate sets (and the tangent where a program's bindings put it there).

#include <cstdint>

enum VertexAttributeTypeGLES30
{
    kVertexAttributeFloat = 0,
    kVertexAttributeHalf = 1,
    kVertexAttributeUnsignedByte = 2,
    kVertexAttributeByte = 3
};

enum { kVertexAttributeCountGLES30 = 11 };

struct VertexAttributeFormatGLES30
{
    // Byte offset in the buffer, or the address for client memory.
    uintptr_t offset;
    uint8_t type;
    uint8_t components;
    uint16_t stride;
};

struct VertexLayoutGLES30
{
    uint32_t mask = 0;
    unsigned int buffers[kVertexAttributeCountGLES30] = {};
    VertexAttributeFormatGLES30 formats[kVertexAttributeCountGLES30] = {};

    void Set(int attribute, unsigned int buffer, uintptr_t offset, int type, int components, int stride)
    {
        mask |= 1u << attribute;
        buffers[attribute] = buffer;
        formats[attribute] = {offset, uint8_t(type), uint8_t(components), uint16_t(stride)};
    }
};

// Points every attribute of the layout at its source and enables exactly those arrays.
void ApplyVertexLayoutGLES3(const VertexLayoutGLES30& layout);
// No vertex array object bound and every attribute array disabled.
void DisableVertexArraysGLES3();
