/*
 * Carries the state of one output between the stored asset, the linker and the upload code.
 * Transfer moves the stored fields, and the output format is worked out from Format once loading
 * is done. Each linking pass then rewrites the low halves of the two packed UIDs and leaves the
 * high halves as the package gave them. The m_Uploaded fields describe what was last uploaded,
 * separately from the wanted output format. Upload state and uploaded width are written with
 * release and read with acquire, because other threads may look at them; the remaining uploaded
 * fields are plain integers without that ordering.
 */
#pragma once
// One output of a procedural material: a 2D texture showing, in turn, a one-pixel placeholder,
// the pixels baked into the asset and the outputs the kit generates. It chooses its texture format
// from its Format, uploads on the main thread what the procedural material system hands it, and
// keeps level 0 of RGBA outputs for GetPixels32 when its material is readable.

#include <cstdint>
#include <vector>

#include "Platform/ProceduralTextureKit/ProceduralTextureKit.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Textures/Texture.h"

class ProceduralMaterial;

// Value 2 is not assigned, so the states must not be treated as a dense range or used as indices
// into a four-entry table.
enum ProceduralTextureUploadState
{
    kProceduralUploadNone = 0,
    kProceduralUploadPlaceholder = 1,
    kProceduralUploadBaked = 3,
    kProceduralUploadGenerated = 4
};

// Describes the layout of the baked bytes and is stored beside them. The quoted names go to the
// transfer as field names, so renaming one changes the stored form.
struct ProceduralTextureParameters
{
    int width = 0;
    int height = 0;
    int mipLevels = 0;
    int textureFormat = 60;
    static const char* GetTypeString() { return "TextureParameters"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
};

class ProceduralTexture : public Texture
{
    DECLARE_OBJECT_CLASS(ProceduralTexture, Texture, 186)
public:
    ProceduralTexture(MemoryLabel label, ObjectCreationMode mode);
    ~ProceduralTexture() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void AwakeAfterLoad(int awakeMode) override;
    // Runs after Transfer has forced Format into 0 to 3, so the computation starts from a value in
    // that range.
    void AwakeAfterLoadThreaded() override { ComputeOutputFormat(); }
    bool ShouldSkipReferenceTracing() const override { return false; }

    int GetDimension() const override { return kTexDimension2D; }
    bool ExtractImage(ImageBuffer&, int) const override { return false; }
    // The worker reads it to find the outputs never uploaded.
    int GetDataWidth() const override { return __atomic_load_n(&m_UploadedWidth, __ATOMIC_ACQUIRE); }
    int GetDataHeight() const override { return m_UploadedHeight; }
    bool HasMipMap() const override { return m_UploadedMipCount != 1; }
    int CountMipmaps() const override { return m_UploadedMipCount; }
    void UnloadFromGfxDevice(bool force) override;
    void UploadToGfxDevice() override;

    ProceduralTexture* Clone(ProceduralMaterial* material);
    // Main thread; the record's mip count 0 becomes the full chain.
    void UploadGenerated(SubstanceOutputRecord& output);
    void ResetUploadedSize();
    // Level 0 as RGBA32 into a destination of capacity pixels; false (nothing written) when it
    // does not fit.
    bool GetPixels32(ColorRGBA32* destination, size_t capacity);
    void UploadPlaceholder();
    void UploadBakedTexture();
    void ComputeOutputFormat();

    // The run-time pointer, which is null once ForgetSubstanceMaterial has run. Callers have to
    // test it, as the format binding does.
    ProceduralMaterial* GetSubstanceMaterial() const { return m_Material; }
    void SetSubstanceMaterial(ProceduralMaterial* material);
    // The material is being destroyed; the reference stays for the stored form.
    void ForgetSubstanceMaterial() { m_Material = nullptr; }
    const PPtr<ProceduralMaterial>& GetSubstanceMaterialReference() const { return m_SubstanceMaterial; }
    uint64_t GetSubstanceTextureUID() const { return m_SubstanceTextureUID; }
    void SetSubstanceTextureUID(uint64_t uid) { m_SubstanceTextureUID = uid; }
    // The output's UID in the package (the high word) and in the linked binary (the low word).
    uint32_t GetSubstanceBaseTextureUID() const { return uint32_t(m_SubstanceTextureUID >> 32); }
    uint32_t GetSubstanceCurrentTextureUID() const { return uint32_t(m_SubstanceTextureUID); }
    // Replaces the low word only. With 0x0000000500000009 the base is 5 and the current UID is 9;
    // setting 7 gives 0x0000000500000007, so the base still identifies the output on the next
    // pass.
    void SetSubstanceCurrentTextureUID(uint32_t uid) { m_SubstanceTextureUID = (m_SubstanceTextureUID & 0xFFFFFFFF00000000ull) | uid; }
    // The UID the output had before the linker gave it a formatted version. ShuffleOutputs records
    // it and the output selection uses it, while the current UID moves on to the formatted one.
    uint32_t GetSelectionUID() const { return m_SelectionUID; }
    void SetSelectionUID(uint32_t uid) { m_SelectionUID = uid; }
    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    int GetAlphaSource() const { return m_AlphaSource; }
    void SetAlphaSource(int source) { m_AlphaSource = source; }
    uint64_t GetAlphaSourceUID() const { return m_AlphaSourceUID; }
    void SetAlphaSourceUID(uint64_t uid) { m_AlphaSourceUID = uid; }
    uint32_t GetAlphaSourceBaseUID() const { return uint32_t(m_AlphaSourceUID >> 32); }
    uint32_t GetAlphaSourceCurrentUID() const { return uint32_t(m_AlphaSourceUID); }
    // Same packing as the texture's own UID: the base in the high word survives, so a later pass
    // can start again from it.
    void SetAlphaSourceCurrentUID(uint32_t uid) { m_AlphaSourceUID = (m_AlphaSourceUID & 0xFFFFFFFF00000000ull) | uid; }
    bool GetAlphaSourceIsGrayscale() const { return m_AlphaSourceIsGrayscale; }
    void SetAlphaSourceIsGrayscale(bool grayscale) { m_AlphaSourceIsGrayscale = grayscale; }
    int GetMipmaps() const { return m_Mipmaps; }
    void SetMipmaps(int mipmaps) { m_Mipmaps = mipmaps; }
    int GetFormat() const { return m_Format; }
    void SetFormat(int format) { m_Format = format; }
    int GetOutputFormat() const { return m_OutputFormat; }
    // Decided by the stored Format alone, not by the format that was uploaded: 0 and 1 have alpha,
    // 2 and 3 do not.
    bool GetHasAlpha() const { return m_Format == 0 || m_Format == 1; }
    int GetUploadState() const { return __atomic_load_n(&m_UploadState, __ATOMIC_ACQUIRE); }
    // True for generated pixels only; a placeholder or baked upload answers false.
    bool HasBeenGenerated() const { return GetUploadState() == kProceduralUploadGenerated; }
    int GetUploadedFormat() const { return m_UploadedFormat; }
    const std::vector<uint8_t>& GetBakedData() const { return m_BakedData; }
    // Bytes and parameters are replaced together, because the parameters are what gives the bytes
    // a size, a mip count and a format. Both are copied, so the caller keeps its own.
    void SetBakedData(const std::vector<uint8_t>& data, const ProceduralTextureParameters& parameters)
    {
        m_BakedData = data;
        m_BakedParameters = parameters;
    }
    const ProceduralTextureParameters& GetBakedParameters() const { return m_BakedParameters; }
    int GetClonedFromTextureID() const { return m_ClonedFromTextureID; }

    static void RegisterCallbacks();

private:
    int ActiveColorSpace() const;
    // The release store pairs with the acquire load in GetUploadState: a thread that sees the new
    // state also sees what was written before it. Writing the member directly would lose that
    // ordering.
    void SetUploadState(int state) { __atomic_store_n(&m_UploadState, state, __ATOMIC_RELEASE); }
    void SetUploadedWidth(int width) { __atomic_store_n(&m_UploadedWidth, width, __ATOMIC_RELEASE); }

    // The stored reference to the owner. It is separate from m_Material, which can be cleared
    // without changing what gets written out.
    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    uint64_t m_SubstanceTextureUID;
    int m_Type;
    int m_AlphaSource;
    uint64_t m_AlphaSourceUID;
    bool m_AlphaSourceIsGrayscale;
    int m_Mipmaps;
    int m_Format;
    std::vector<uint8_t> m_BakedData;
    ProceduralTextureParameters m_BakedParameters;

    // Transfer does not touch the fields from here on, so they hold run-time state that loading
    // does not fill in.
    ProceduralMaterial* m_Material;
    uint32_t m_SelectionUID;
    uint32_t m_StateFlags;
    int m_UploadState;
    int m_OutputFormat;
    int m_UploadedWidth;
    int m_UploadedHeight;
    int m_UploadedMipCount;
    int m_UploadedFormat;
    int m_ClonedFromTextureID;
};

template <class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    // Base fields go first, and the order below is part of the stored layout: reading and writing
    // share this one function.
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    transfer.Transfer(m_SubstanceTextureUID, "m_SubstanceTextureUID");
    transfer.Transfer(m_Type, "Type");
    transfer.Transfer(m_AlphaSource, "AlphaSource");
    transfer.Transfer(m_AlphaSourceUID, "m_AlphaSourceUID");
    transfer.Transfer(m_AlphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
    // The bool before this takes less than a full word, so the stream is aligned before the next
    // integer.
    transfer.Align();
    transfer.Transfer(m_Mipmaps, "m_Mipmaps");
    transfer.Transfer(m_Format, "Format");
    // Stored data may hold any integer. On reading, a Format outside 0 to 3 becomes 0, so 7 or -1
    // loads as a format with alpha; writing leaves the value alone.
    if (transfer.IsReading() && (m_Format < 0 || m_Format > 3))
        m_Format = 0;
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData");
    transfer.Align();
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    // The stored name differs from the member name. It has to stay as it is for existing data to
    // be found.
    transfer.Transfer(m_UsageMode, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
}
