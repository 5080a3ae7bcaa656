#include "Classes/Varav/LowerResBlitTexture.h"

#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/TextureIDToNameMap.h"

void LowerResBlitTexture::Wrap(unsigned glTexture, int width, int height)
{
    TextureIDToNameMap& map = GetTextureIDToNameMap();
    map.Erase(m_TextureID);
    map.Insert(m_TextureID, static_cast<int32_t>(glTexture));
    m_Width = width;
    m_Height = height;
    SetTexelSize(width > 0 ? 1.0f / static_cast<float>(width) : 1.0f, height > 0 ? 1.0f / static_cast<float>(height) : 1.0f);
}

LowerResBlitTexture* LowerResBlitTexture::Get()
{
    static PPtr<Texture> texture;
    // Exactly this class: after an engine restart the ID may name another texture.
    if (auto* found = dynamic_cast<LowerResBlitTexture*>(static_cast<Texture*>(texture)))
        return found;
    LowerResBlitTexture* made = ProduceObject<LowerResBlitTexture>(kMemTexture, kCreateObjectDefault);
    Object::AssignNewInstanceID(made);
    made->ResetToDefaults();
    made->SetHideFlags(13);
    made->SetName("LowerResBlitTexture");
    texture = PPtr<Texture>(made);
    return made;
}
