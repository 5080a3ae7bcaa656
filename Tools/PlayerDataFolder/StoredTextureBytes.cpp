#include "Tools/PlayerDataFolder/StoredTextureBytes.h"

std::vector<uint8_t> StoredTexture2DBytes(const std::string& name, int width, int height, int format, bool readable,
                                          const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> bytes;
    // Room for the whole record up front; GCC 12 also reads the growing pushes as overflows without it.
    bytes.reserve(128 + name.size() + pixels.size());
    auto int32 = [&bytes](int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    };
    auto align = [&bytes]() {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    };
    int32(int32_t(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    align();
    int32(width);                   // m_Width
    int32(height);                  // m_Height
    int32(int32_t(pixels.size()));  // m_CompleteImageSize
    int32(format);                  // m_TextureFormat
    bytes.push_back(0);             // m_MipMap
    bytes.push_back(readable ? 1 : 0); // m_IsReadable
    bytes.push_back(readable ? 1 : 0); // m_ReadAllowed
    align();
    int32(1); // m_ImageCount
    int32(2); // m_TextureDimension: 2D
    int32(1); // m_FilterMode: bilinear
    int32(1); // m_Aniso
    int32(0); // m_MipBias, 0.0f
    int32(1); // m_WrapMode: clamp
    int32(0); // m_LightmapFormat
    int32(0); // m_ColorSpace
    int32(int32_t(pixels.size()));
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    align();
    return bytes;
}
