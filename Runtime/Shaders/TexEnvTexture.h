#pragma once
// What a texture environment needs of the texture it binds: the texture's id, dimension, sizes,
// UV scale and mip bias, and the user list through which the texture tells every environment
// that binds it about a new mip bias or UV scale. The texture base implements this; until it
// joins the tree, tests bind stand-ins.

#include <cstddef>
#include <vector>

namespace ShaderLang
{
class TexEnv;
}

class TexEnvUserList
{
public:
    TexEnvUserList() {}
    ~TexEnvUserList();
    TexEnvUserList(const TexEnvUserList&) = delete;
    TexEnvUserList& operator=(const TexEnvUserList&) = delete;

    // Appends the environment and gives it its index.
    void Add(class TexEnvTexture* texture, ShaderLang::TexEnv* env);
    // Moves the last entry into the slot and renumbers it.
    void RemoveAt(int index);
    // Unlinks every environment and empties the list (a texture being released).
    void ForgetAll();
    size_t Size() const { return m_Users.size(); }
    ShaderLang::TexEnv* At(size_t i) const { return m_Users[i]; }

private:
    std::vector<ShaderLang::TexEnv*> m_Users;
};

class TexEnvTexture
{
public:
    TexEnvTexture() : m_MipBias(0.0f), m_UVScaleX(1.0f), m_UVScaleY(1.0f) {}
    virtual ~TexEnvTexture() {}

    virtual int GetTextureID() const = 0;
    // 2 for 2D, 3 volume, 4 cube map.
    virtual int GetDimension() const = 0;
    virtual int GetGLWidth() const = 0;
    virtual int GetGLHeight() const = 0;
    virtual float GetTexelSizeX() const = 0;
    virtual float GetTexelSizeY() const = 0;

    float GetMipBias() const { return m_MipBias; }
    float GetUVScaleX() const { return m_UVScaleX; }
    float GetUVScaleY() const { return m_UVScaleY; }
    // Both tell every environment that binds the texture.
    void SetMipBias(float bias);
    void SetUVScale(float x, float y);

    TexEnvUserList& GetTexEnvUsers() { return m_TexEnvUsers; }

private:
    float m_MipBias;
    float m_UVScaleX, m_UVScaleY;
    TexEnvUserList m_TexEnvUsers;
};
