#include "Runtime/Shaders/TexEnv.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderLangDeviceServices.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Shaders/TexEnvTexture.h"

#include <cmath>
#include <cstring>

namespace ShaderLang
{
namespace
{
const float kEpsilon = 1e-6f;

bool Near(float a, float b)
{
    return std::fabs(a - b) <= kEpsilon;
}
}

const char* TextureDimensionName(int dimension)
{
    static const char* const kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    return dimension >= 0 && dimension <= kTextureDimAny ? kNames[dimension] : "NONE";
}

TexEnv::TexEnv() : TexEnv(kTextureDimAny, "", "", 0)
{
}

TexEnv::TexEnv(int dimension, const char* defaultTextureName, const char* matrixName, int texGenMode)
    : m_BoundDimension(dimension), m_DeclaredDimension(dimension), m_TextureID(0), m_BindingTextureID(0),
      m_UserTexture(nullptr), m_UserIndex(-1), m_OwnerSheet(nullptr), m_ScaleOffsetVector(nullptr), m_UVScale{1.0f, 1.0f},
      m_MipBias(0.0f), m_Matrix(Matrix4x4f::identity), m_MatrixProperty(-1), m_Scale{1.0f, 1.0f}, m_Offset{0.0f, 0.0f},
      m_MatrixIsIdentity(true), m_TexGenMode(texGenMode), m_DefaultTextureName(-1)
{
    if (defaultTextureName != nullptr && defaultTextureName[0] != 0)
        m_DefaultTextureName = MakePropertyName(defaultTextureName).index;
    if (matrixName != nullptr && matrixName[0] != 0)
    {
        m_MatrixProperty = MakePropertyName(matrixName).index;
        m_MatrixIsIdentity = false;
    }
}

TexEnv::TexEnv(const TexEnv& o)
    : m_BoundDimension(o.m_BoundDimension), m_DeclaredDimension(o.m_DeclaredDimension), m_TextureID(o.m_TextureID),
      m_BindingTextureID(o.m_BindingTextureID), m_UserTexture(nullptr), m_UserIndex(-1), m_OwnerSheet(nullptr),
      m_ScaleOffsetVector(nullptr), m_UVScale{o.m_UVScale[0], o.m_UVScale[1]}, m_MipBias(o.m_MipBias), m_Matrix(o.m_Matrix),
      m_MatrixProperty(o.m_MatrixProperty), m_Scale{o.m_Scale[0], o.m_Scale[1]}, m_Offset{o.m_Offset[0], o.m_Offset[1]},
      m_MatrixIsIdentity(o.m_MatrixIsIdentity), m_TexGenMode(o.m_TexGenMode), m_DefaultTextureName(o.m_DefaultTextureName)
{
    if (o.m_UserTexture != nullptr)
        o.m_UserTexture->GetTexEnvUsers().Add(o.m_UserTexture, this);
}

TexEnv::~TexEnv()
{
    LeaveTextureUsers();
}

void TexEnv::LeaveTextureUsers()
{
    if (m_UserTexture != nullptr)
    {
        TexEnvTexture* texture = m_UserTexture;
        const int index = m_UserIndex;
        ForgetTextureUserLink();
        texture->GetTexEnvUsers().RemoveAt(index);
    }
}

int TexEnv::DefaultBindingTextureID() const
{
    if (m_DefaultTextureName == -1)
        return 0;
    const FastPropertyName name(m_DefaultTextureName);
    if (name.IsBuiltinTexture())
        return name.BuiltinIndex() < kShaderTexCount ? GetShaderBuiltinParamValues().GetTextureParam(name.BuiltinIndex()).textureID : 0;
    const PropertySheet* global = GlobalPropertySheet;
    if (global == nullptr)
        return 0;
    const TexEnv* env = global->FindTexEnv(name);
    return env != nullptr ? env->GetBindingTextureID() : 0;
}

void TexEnv::SetTexture(int textureID, int dimension, TexEnvTexture* texture, Vector4f* scaleOffsetVector)
{
    m_ScaleOffsetVector = scaleOffsetVector;
    m_TextureID = textureID;
    m_BindingTextureID = textureID != 0 ? textureID : DefaultBindingTextureID();
    m_BoundDimension = dimension;
    m_UVScale[0] = m_UVScale[1] = 1.0f;
    m_MipBias = 0.0f;
    LeaveTextureUsers();
    if (texture == nullptr)
        return;
    m_UVScale[0] = texture->GetUVScaleX();
    m_UVScale[1] = texture->GetUVScaleY();
    m_MipBias = texture->GetMipBias();
    texture->GetTexEnvUsers().Add(texture, this);

    const int textureDimension = texture->GetDimension();
    if (m_DeclaredDimension != kTextureDimAny && m_DeclaredDimension != textureDimension)
        ErrorString(FormatString("Error assigning %s texture to %s texture property: Dimensions must match",
                                 TextureDimensionName(textureDimension), TextureDimensionName(m_DeclaredDimension)));
}

void TexEnv::SetFromTexture(TexEnvTexture* texture, Vector4f* texelSizeOut, int builtinIndex)
{
    if (texture == nullptr)
    {
        SetTexture(0, kTextureDimNone, nullptr, nullptr);
        return;
    }
    SetTexture(texture->GetTextureID(), texture->GetDimension(), texture, nullptr);
    const Vector4f texel(texture->GetTexelSizeX(), texture->GetTexelSizeY(), float(texture->GetGLWidth()), float(texture->GetGLHeight()));
    if (texelSizeOut != nullptr)
        *texelSizeOut = texel;
    if (builtinIndex != -1 && builtinIndex >= 0 && builtinIndex < kShaderVecCount)
        GetShaderBuiltinParamValues().SetVectorParam(builtinIndex, texel);
}

void TexEnv::AssignTexture(int textureID, float uvScaleX, float uvScaleY)
{
    m_BindingTextureID = textureID;
    m_MipBias = 0.0f;
    LeaveTextureUsers();
    m_UVScale[0] = uvScaleX;
    m_UVScale[1] = uvScaleY;
    m_ScaleOffsetVector = nullptr;
}

void TexEnv::SetScale(float x, float y)
{
    if (Near(x, 1.0f) && Near(y, 1.0f))
    {
        m_Scale[0] = m_Scale[1] = 1.0f;
        m_Matrix[0] = m_Matrix[5] = 1.0f;
        return;
    }
    m_Scale[0] = x;
    m_Scale[1] = y;
    m_Matrix[0] = x;
    m_Matrix[5] = y;
    m_MatrixIsIdentity = false;
}

void TexEnv::SetOffset(float x, float y)
{
    if (Near(x, 0.0f) && Near(y, 0.0f))
    {
        m_Offset[0] = m_Offset[1] = 0.0f;
        m_Matrix[12] = m_Matrix[13] = 0.0f;
        return;
    }
    m_Offset[0] = x;
    m_Offset[1] = y;
    m_Matrix[12] = x;
    m_Matrix[13] = y;
    m_MatrixIsIdentity = false;
}

void TexEnv::SetScaleOffsetComponent(int index, float value)
{
    if (index == 0 || index == 1)
        m_Scale[index] = value;
    else if (index == 2 || index == 3)
        m_Offset[index - 2] = value;
    else
        return;
    m_Matrix[0] = m_Scale[0];
    m_Matrix[5] = m_Scale[1];
    m_Matrix[12] = m_Offset[0];
    m_Matrix[13] = m_Offset[1];
    m_MatrixIsIdentity = false;
}

void TexEnv::SetMatrix(const float* matrix16)
{
    m_MatrixProperty = -1;
    std::memcpy(m_Matrix.GetPtr(), matrix16, sizeof(float) * 16);
    m_MatrixIsIdentity = false;
}

void TexEnv::SetMipBias(float bias)
{
    m_MipBias = bias;
    if (m_OwnerSheet != nullptr)
        m_OwnerSheet->MarkChanged();
}

void TexEnv::SetUVScale(float x, float y)
{
    m_UVScale[0] = x;
    m_UVScale[1] = y;
    if (m_ScaleOffsetVector != nullptr)
        *m_ScaleOffsetVector = Vector4f(x * m_Scale[0], y * m_Scale[1], m_Offset[0], m_Offset[1]);
    if (m_OwnerSheet != nullptr)
        m_OwnerSheet->MarkChanged();
}

void TexEnv::PrepareForDevice(int stage, int matrixOverride, const PropertySheet* sheet, TextureUnitRecord& record)
{
    record = TextureUnitRecord();
    std::memset(record.matrix.GetPtr(), 0, sizeof(float) * 16);
    if (m_BindingTextureID == 0)
    {
        m_BindingTextureID = DefaultTextureIDForDimension(m_DeclaredDimension);
        if (m_BoundDimension == kTextureDimNone || m_BoundDimension == kTextureDimAny)
            m_BoundDimension = kTextureDim2D;
    }
    record.textureID = m_BindingTextureID;
    record.reserved = stage;
    record.mipBias = m_MipBias;
    uint16_t flags = uint16_t((m_BoundDimension & 0xF) | ((m_TexGenMode & 0xF) << 4));

    bool identity;
    const int matrixName = matrixOverride != -1 ? matrixOverride : m_MatrixProperty;
    if (matrixName == -1)
    {
        record.matrix = m_Matrix;
        identity = m_MatrixIsIdentity;
    }
    else
    {
        int count = 16;
        int source = 0;
        const float* values = sheet != nullptr ? sheet->GetArrayValue(FastPropertyName(matrixName), count, &source)
                                               : Matrix4x4f::identity.GetPtr();
        std::memcpy(record.matrix.GetPtr(), Matrix4x4f::identity.GetPtr(), sizeof(float) * 16);
        std::memcpy(record.matrix.GetPtr(), values, sizeof(float) * size_t(count < 16 ? count : 16));
        identity = false;
    }
    if (m_UVScale[0] != 1.0f || m_UVScale[1] != 1.0f)
    {
        for (int i = 0; i < 16; i += 4)
        {
            record.matrix[i] *= m_UVScale[0];
            record.matrix[i + 1] *= m_UVScale[1];
        }
        identity = false;
    }
    if (identity)
        flags |= TextureUnitRecord::kIdentityMatrixBit;
    record.flags = flags;
}
}
