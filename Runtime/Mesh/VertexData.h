#pragma once
// The vertices of a mesh: up to six channels interleaved in up to four streams inside one block.
// Each stream's block starts on a 16-byte boundary and the block has 16 spare bytes past its data
// size, so device buffers fill with one copy per stream and vector kernels may read past the end.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"
#include "Runtime/GfxDevice/VertexBufferData.h"

// The channels each stream may hold.
struct VertexStreamsLayout
{
    uint32_t channelMasks[kMaxVertexStreams];
};

// The element format and component count each channel takes.
struct VertexChannelsLayout
{
    struct Channel
    {
        uint8_t format;
        uint8_t dimension;
    };
    Channel channels[kShaderChannelCount];
};

extern const VertexStreamsLayout kVertexStreamsSingle;
extern const VertexStreamsLayout kVertexStreamsSplitForSkinning;
extern const VertexChannelsLayout kVertexChannelsFullPrecision;
extern const VertexChannelsLayout kVertexChannelsHalf;
extern const VertexChannelsLayout kVertexChannelsByteNormals;

int GetVertexFormatSize(int format);

// A pointer that steps by a stream's stride.
template <class T>
class StrideIterator
{
public:
    StrideIterator() : m_Pointer(nullptr), m_Stride(0) {}
    StrideIterator(void* pointer, int stride) : m_Pointer(static_cast<uint8_t*>(pointer)), m_Stride(stride) {}

    T& operator*() const { return *reinterpret_cast<T*>(m_Pointer); }
    T* operator->() const { return reinterpret_cast<T*>(m_Pointer); }
    T& operator[](ptrdiff_t index) const { return *reinterpret_cast<T*>(m_Pointer + index * m_Stride); }
    StrideIterator& operator++()
    {
        m_Pointer += m_Stride;
        return *this;
    }
    StrideIterator operator+(ptrdiff_t n) const { return StrideIterator(m_Pointer + n * m_Stride, m_Stride); }
    bool operator==(const StrideIterator& other) const { return m_Pointer == other.m_Pointer; }
    bool operator!=(const StrideIterator& other) const { return m_Pointer != other.m_Pointer; }
    uint8_t* GetPointer() const { return m_Pointer; }
    int GetStride() const { return m_Stride; }

private:
    uint8_t* m_Pointer;
    int m_Stride;
};

// Per channel, copies count vertices from the source records and block into the destination's,
// converting half and byte elements to float; any other pair of formats is refused for that channel.
void CopyChannels(int count, uint32_t channelMask, const ChannelInfo* srcChannels, const StreamInfo* srcStreams,
                  const uint8_t* srcData, const ChannelInfo* dstChannels, const StreamInfo* dstStreams, uint8_t* dstData);

// What a stored vertex layout can be found wrong with, told by its mesh with the mesh's name and file.
inline constexpr char kVertexDataTooSmall[] = "Mesh vertex data is smaller than its vertex count and layout need";
inline constexpr char kVertexDataInvalidFormat[] = "Mesh vertex data has an invalid channel format";

class VertexData
{
public:
    VertexData();
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Computes the records, strides, offsets, current mask and data size; leaves the data alone.
    void UpdateStreams(uint32_t channelMask, uint32_t vertexCount, const VertexStreamsLayout& streams,
                       const VertexChannelsLayout& channels);
    // Applies a new layout, keeping the data of the channels that remain; new vertices and new
    // channels hold undefined bytes.
    void Resize(uint32_t vertexCount, uint32_t channelMask, const VertexStreamsLayout& streams,
                const VertexChannelsLayout& channels);

    VertexStreamsLayout GetStreamsLayout() const;
    VertexChannelsLayout GetChannelsLayout() const;
    bool ConformsToStreamsLayout(const VertexStreamsLayout& layout) const;
    bool ConformsToChannelsLayout(const VertexChannelsLayout& layout) const;

    void Swap(VertexData& other);
    void CopyChannelsFrom(int count, uint32_t channelMask, const VertexData& source);

    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }
    int GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetDataPtr() { return m_Data; }
    const uint8_t* GetDataPtr() const { return m_Data; }
    bool HasChannel(int channel) const { return m_Channels[channel].dimension != 0; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    // What the last read found wrong with the stored vertices ("Mesh vertex data is smaller than its
    // vertex count and layout need"), or null; the mesh tells of it with its name and file. Taking
    // it clears it.
    const char* TakeReadFault()
    {
        const char* fault = m_ReadFault;
        m_ReadFault = nullptr;
        return fault;
    }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    int GetChannelStride(int channel) const { return m_Streams[m_Channels[channel].stream].stride; }
    // Null when the channel is absent.
    uint8_t* GetChannelPointer(int channel) const;
    VertexBufferData GetBufferData() const;

    // Typed views: null unless the channel is stored in the view's format with enough components,
    // so half or byte channels are never read as floats.
    template <class T>
    StrideIterator<T> MakeBegin(int channel, int format, int minDimension) const
    {
        uint8_t* p = GetChannelPointer(channel);
        const ChannelInfo& c = m_Channels[channel];
        return p && c.format == format && c.dimension >= minDimension ? StrideIterator<T>(p, GetChannelStride(channel))
                                                                       : StrideIterator<T>();
    }
    template <class T>
    StrideIterator<T> MakeEnd(int channel, int format, int minDimension) const
    {
        StrideIterator<T> begin = MakeBegin<T>(channel, format, minDimension);
        return begin.GetPointer() ? begin + ptrdiff_t(m_VertexCount) : begin;
    }
    StrideIterator<Vector3f> GetVertexBegin() const { return MakeBegin<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3); }
    StrideIterator<Vector3f> GetVertexEnd() const { return MakeEnd<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3); }
    StrideIterator<Vector3f> GetNormalBegin() const { return MakeBegin<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3); }
    StrideIterator<Vector3f> GetNormalEnd() const { return MakeEnd<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3); }
    StrideIterator<ColorRGBA32> GetColorBegin() const { return MakeBegin<ColorRGBA32>(kShaderChannelColor, kChannelFormatColor, 1); }
    StrideIterator<ColorRGBA32> GetColorEnd() const { return MakeEnd<ColorRGBA32>(kShaderChannelColor, kChannelFormatColor, 1); }
    StrideIterator<Vector2f> GetUVBegin(int set) const
    {
        return MakeBegin<Vector2f>(kShaderChannelTexCoord0 + set, kChannelFormatFloat, 2);
    }
    StrideIterator<Vector2f> GetUVEnd(int set) const { return MakeEnd<Vector2f>(kShaderChannelTexCoord0 + set, kChannelFormatFloat, 2); }
    StrideIterator<Vector4f> GetTangentBegin() const { return MakeBegin<Vector4f>(kShaderChannelTangent, kChannelFormatFloat, 4); }
    StrideIterator<Vector4f> GetTangentEnd() const { return MakeEnd<Vector4f>(kShaderChannelTangent, kChannelFormatFloat, 4); }

    static const char* GetTypeString() { return "VertexData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void FreeData();
    void AllocateData(uint32_t size);
    // False, with the read fault kept, when records read from a file cannot describe the data.
    bool AdoptReadLayout(uint32_t currentChannels, uint32_t vertexCount, const std::vector<ChannelInfo>& channels,
                         const std::vector<StreamInfo>& streams);

    ChannelInfo m_Channels[kShaderChannelCount];
    StreamInfo m_Streams[kMaxVertexStreams];
    int m_VertexSize;
    uint8_t* m_Data;
    uint32_t m_CurrentChannels;
    uint32_t m_VertexCount;
    uint32_t m_DataSize;
    const char* m_ReadFault = nullptr;
};

template <>
struct SerializeTraits<ChannelInfo>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "ChannelInfo"; }
    template <class TransferFunction>
    static void Transfer(ChannelInfo& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.stream, "stream");
        transfer.Transfer(data.offset, "offset");
        transfer.Transfer(data.format, "format");
        transfer.Transfer(data.dimension, "dimension");
    }
};

template <>
struct SerializeTraits<StreamInfo>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "StreamInfo"; }
    template <class TransferFunction>
    static void Transfer(StreamInfo& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.channelMask, "channelMask");
        transfer.Transfer(data.offset, "offset");
        transfer.Transfer(data.stride, "stride");
        transfer.Transfer(data.dividerOp, "dividerOp");
        transfer.Transfer(data.frequency, "frequency");
    }
};

template <class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
    {
        uint32_t currentChannels = 0, vertexCount = 0;
        std::vector<ChannelInfo> channels;
        std::vector<StreamInfo> streams;
        transfer.Transfer(currentChannels, "m_CurrentChannels");
        transfer.Transfer(vertexCount, "m_VertexCount");
        transfer.Transfer(channels, "m_Channels");
        transfer.Transfer(streams, "m_Streams");
        int32_t dataSize = 0;
        transfer.ReadTypelessSize(dataSize);
        FreeData();
        bool usable = AdoptReadLayout(currentChannels, vertexCount, channels, streams);
        if (usable && (dataSize < 0 || uint32_t(dataSize) < m_DataSize))
        {
            m_ReadFault = kVertexDataTooSmall;
            usable = false;
        }
        if (!usable)
        {
            transfer.ReadTypelessData(dataSize, nullptr);
            UpdateStreams(0, 0, kVertexStreamsSingle, kVertexChannelsFullPrecision);
            return;
        }
        AllocateData(uint32_t(dataSize));
        m_DataSize = uint32_t(dataSize);
        transfer.ReadTypelessData(dataSize, m_Data);
    }
    else
    {
        std::vector<ChannelInfo> channels(m_Channels, m_Channels + kShaderChannelCount);
        std::vector<StreamInfo> streams(m_Streams, m_Streams + kMaxVertexStreams);
        transfer.Transfer(m_CurrentChannels, "m_CurrentChannels");
        transfer.Transfer(m_VertexCount, "m_VertexCount");
        transfer.Transfer(channels, "m_Channels");
        transfer.Transfer(streams, "m_Streams");
        if constexpr (TransferFunction::IsTypeTreeTransfer())
            transfer.AddTypelessData("m_DataSize", 0);
        else if constexpr (TransferFunction::IsWriting())
        {
            transfer.WriteTypelessSize(int32_t(m_DataSize));
            transfer.WriteTypelessData(int32_t(m_DataSize), m_Data);
        }
    }
}
