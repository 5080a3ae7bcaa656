#include "Runtime/Shaders/TexEnvTexture.h"

#include "Runtime/Shaders/TexEnv.h"

TexEnvUserList::~TexEnvUserList()
{
    // A texture that goes first leaves its environments bound to its id but no longer linked.
    for (ShaderLang::TexEnv* env : m_Users)
        env->ForgetTextureUserLink();
}

void TexEnvUserList::ForgetAll()
{
    for (ShaderLang::TexEnv* env : m_Users)
        env->ForgetTextureUserLink();
    m_Users.clear();
}

void TexEnvUserList::Add(TexEnvTexture* texture, ShaderLang::TexEnv* env)
{
    env->SetTextureUserLink(texture, int(m_Users.size()));
    m_Users.push_back(env);
}

void TexEnvUserList::RemoveAt(int index)
{
    if (index < 0 || size_t(index) >= m_Users.size())
        return;
    ShaderLang::TexEnv* last = m_Users.back();
    m_Users[size_t(index)] = last;
    m_Users.pop_back();
    if (size_t(index) < m_Users.size())
        last->SetTextureUserIndex(index);
}

void TexEnvTexture::SetMipBias(float bias)
{
    m_MipBias = bias;
    for (size_t i = 0; i < m_TexEnvUsers.Size(); ++i)
        m_TexEnvUsers.At(i)->SetMipBias(bias);
}

void TexEnvTexture::SetUVScale(float x, float y)
{
    m_UVScaleX = x;
    m_UVScaleY = y;
    for (size_t i = 0; i < m_TexEnvUsers.Size(); ++i)
        m_TexEnvUsers.At(i)->SetUVScale(x, y);
}
