#include "Tools/PlayerDataFolder/StoredAudioClipBytes.h"

#include <cmath>

namespace
{
void PutLittleEndian(std::vector<uint8_t>& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

void PutText(std::vector<uint8_t>& bytes, const char* text)
{
    for (; *text != '\0'; ++text)
        bytes.push_back(uint8_t(*text));
}

void Align(std::vector<uint8_t>& bytes)
{
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

// The audio kit's type number of a WAV file, and the clip's load type that decodes it on load.
constexpr uint32_t kWavType = 20;
constexpr uint32_t kDecompressOnLoad = 0;
} // namespace

std::vector<uint8_t> ToneWavBytes(float frequency, float amplitude, float seconds, int sampleRate)
{
    const uint32_t samples = uint32_t(seconds * float(sampleRate) + 0.5f);
    const uint32_t dataSize = samples * 2;
    std::vector<uint8_t> wav;
    PutText(wav, "RIFF");
    PutLittleEndian(wav, 36 + dataSize, 4);
    PutText(wav, "WAVE");
    PutText(wav, "fmt ");
    PutLittleEndian(wav, 16, 4);
    PutLittleEndian(wav, 1, 2); // PCM
    PutLittleEndian(wav, 1, 2); // mono
    PutLittleEndian(wav, uint32_t(sampleRate), 4);
    PutLittleEndian(wav, uint32_t(sampleRate) * 2, 4);
    PutLittleEndian(wav, 2, 2);
    PutLittleEndian(wav, 16, 2);
    PutText(wav, "data");
    PutLittleEndian(wav, dataSize, 4);
    const double step = 2.0 * 3.14159265358979323846 * double(frequency) / double(sampleRate);
    for (uint32_t i = 0; i < samples; ++i)
    {
        const double value = double(amplitude) * std::sin(step * double(i));
        PutLittleEndian(wav, uint32_t(uint16_t(int16_t(std::lround(value * 32767.0)))), 2);
    }
    return wav;
}

std::vector<uint8_t> StoredAudioClipBytes(const std::string& name, const std::vector<uint8_t>& wav)
{
    std::vector<uint8_t> bytes;
    // Room for the whole record up front; GCC 12 also reads the growing pushes as overflows without it.
    bytes.reserve(128 + name.size() + wav.size());
    PutLittleEndian(bytes, uint32_t(name.size()), 4);
    bytes.insert(bytes.end(), name.begin(), name.end());
    Align(bytes);
    PutLittleEndian(bytes, 0, 4);        // m_Format: the sound's own
    PutLittleEndian(bytes, kWavType, 4); // m_Type
    bytes.push_back(0);                  // m_3D
    bytes.push_back(0);                  // m_UseHardware
    Align(bytes);
    PutLittleEndian(bytes, kDecompressOnLoad, 4); // m_Stream
    PutLittleEndian(bytes, uint32_t(wav.size()), 4);
    bytes.insert(bytes.end(), wav.begin(), wav.end());
    Align(bytes);
    return bytes;
}
