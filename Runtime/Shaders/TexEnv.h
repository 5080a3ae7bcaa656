#pragma once
// The texture state of one texture property: the bound texture and its dimension, the material's
// UV scale and offset, the texture matrix, texture-coordinate generation and the default texture
// used while nothing is bound. While a texture object is bound the environment is in that
// texture's user list and hears about its mip bias and UV scale. Main thread only.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Shaders/ShaderTextureDimension.h"

class TexEnvTexture;
struct TextureUnitRecord;

namespace ShaderLang
{
class PropertySheet;

// The names of dimension codes 0-5 in messages: "NONE", "1D", "2D", "3D", "cubemap", "any".
const char* TextureDimensionName(int dimension);

class TexEnv
{
public:
    // Declared "any", nothing bound, no default texture.
    TexEnv();
    // A declared texture property: its dimension, default texture name ("white"; empty for none),
    // matrix property name (empty for none) and texture-generation mode.
    TexEnv(int dimension, const char* defaultTextureName, const char* matrixName, int texGenMode);
    // Not owned by any sheet; joins the source's texture's user list.
    TexEnv(const TexEnv& other);
    TexEnv& operator=(const TexEnv&) = delete;
    ~TexEnv();

    void SetTexture(int textureID, int dimension, TexEnvTexture* texture, Vector4f* scaleOffsetVector);
    // Null unbinds. The texel-size output (when given) and, with a built-in index other than -1,
    // that device vector receive (texel x, texel y, width, height).
    void SetFromTexture(TexEnvTexture* texture, Vector4f* texelSizeOut, int builtinIndex);
    // A raw device texture: only the binding id changes, and the environment leaves its texture.
    void AssignTexture(int textureID, float uvScaleX, float uvScaleY);
    void SetTexGenMode(int mode) { m_TexGenMode = mode; }

    // Within 1e-6 of the identity the matrix keeps its identity flag.
    void SetScale(float x, float y);
    void SetOffset(float x, float y);
    void SetScaleOffsetComponent(int index, float value);
    void SetMatrix(const float* matrix16);

    // Notifications of the bound texture.
    void SetMipBias(float bias);
    void SetUVScale(float x, float y);

    // Fills the record the device binds; substitutes the device's default texture when nothing
    // is bound. A matrix override other than -1 names a property read through the sheet.
    void PrepareForDevice(int stage, int matrixOverride, const PropertySheet* sheet, TextureUnitRecord& record);

    int GetBoundDimension() const { return m_BoundDimension; }
    int GetDeclaredDimension() const { return m_DeclaredDimension; }
    int GetTextureID() const { return m_TextureID; }
    int GetBindingTextureID() const { return m_BindingTextureID; }
    float GetUVScaleX() const { return m_UVScale[0]; }
    float GetUVScaleY() const { return m_UVScale[1]; }
    float GetMipBias() const { return m_MipBias; }
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    int GetMatrixProperty() const { return m_MatrixProperty; }
    // The texture matrix is read from this matrix property from now on.
    void SetMatrixProperty(int matrixName)
    {
        m_MatrixProperty = matrixName;
        m_MatrixIsIdentity = false;
    }
    float GetScaleX() const { return m_Scale[0]; }
    float GetScaleY() const { return m_Scale[1]; }
    float GetOffsetX() const { return m_Offset[0]; }
    float GetOffsetY() const { return m_Offset[1]; }
    bool IsMatrixIdentity() const { return m_MatrixIsIdentity; }
    int GetTexGenMode() const { return m_TexGenMode; }
    int GetDefaultTextureName() const { return m_DefaultTextureName; }
    TexEnvTexture* GetUserTexture() const { return m_UserTexture; }

    PropertySheet* GetOwnerSheet() const { return m_OwnerSheet; }
    void SetOwnerSheet(PropertySheet* sheet) { m_OwnerSheet = sheet; }
    Vector4f* GetScaleOffsetVector() const { return m_ScaleOffsetVector; }
    void SetScaleOffsetVector(Vector4f* vector) { m_ScaleOffsetVector = vector; }

    // For the texture's user list only.
    void SetTextureUserLink(TexEnvTexture* texture, int index)
    {
        m_UserTexture = texture;
        m_UserIndex = index;
    }
    void SetTextureUserIndex(int index) { m_UserIndex = index; }
    void ForgetTextureUserLink()
    {
        m_UserTexture = nullptr;
        m_UserIndex = -1;
    }

private:
    void LeaveTextureUsers();
    int DefaultBindingTextureID() const;

    int m_BoundDimension;
    int m_DeclaredDimension;
    int m_TextureID;
    int m_BindingTextureID;
    TexEnvTexture* m_UserTexture;
    int m_UserIndex;
    PropertySheet* m_OwnerSheet;
    Vector4f* m_ScaleOffsetVector;
    float m_UVScale[2];
    float m_MipBias;
    Matrix4x4f m_Matrix;
    int m_MatrixProperty;
    float m_Scale[2];
    float m_Offset[2];
    bool m_MatrixIsIdentity;
    int m_TexGenMode;
    int m_DefaultTextureName;
};
}
