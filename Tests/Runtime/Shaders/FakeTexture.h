#pragma once
// A texture stand-in for the shader runtime tests: an id, a dimension and a size.

#include "Runtime/Shaders/TexEnvTexture.h"

class FakeTexture : public TexEnvTexture
{
public:
    FakeTexture(int id, int dimension, int width, int height) : m_ID(id), m_Dimension(dimension), m_Width(width), m_Height(height) {}
    int GetTextureID() const override { return m_ID; }
    int GetDimension() const override { return m_Dimension; }
    int GetGLWidth() const override { return m_Width; }
    int GetGLHeight() const override { return m_Height; }
    float GetTexelSizeX() const override { return 1.0f / float(m_Width); }
    float GetTexelSizeY() const override { return 1.0f / float(m_Height); }

private:
    int m_ID, m_Dimension, m_Width, m_Height;
};
