/*
 * Checks how a property sheet stores floats, vectors, arrays and textures, and where a lookup goes
 * when the sheet itself has no fitting value. Lookups report their source: the sheet, the global
 * sheet, the device's built-in values, a default, or the lack of a name. Setting a texture also
 * maintains two companion vectors, name_ST and name_TexelSize, which the tests read back through
 * the ordinary vector lookup. The global sheet and the built-in values are shared beyond a single
 * sheet, so tests that write built-in values put them back before they end.
 */
#include "FakeTexture.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderLangDeviceServices.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Shaders/TexEnv.h"

#include <gtest/gtest.h>

// The cases and their helpers sit in a namespace of their own, so the names pulled in here
// reach no other file compiled in the same batch.
namespace property_sheet_cases
{
using namespace ShaderLang;

namespace
{
// Tests write and read through separate calls with the same text, so equal texts have to give
// equal handles.
FastPropertyName N(const char* name)
{
    return MakePropertyName(name);
}

// A sheet is reference counted and starts with one reference, which the unique_ptr holds and gives
// back through Release. Deleting it directly would bypass the count.
struct PropertySheetSheetDeleter
{
    void operator()(PropertySheet* s) const { s->Release(); }
};
typedef std::unique_ptr<PropertySheet, PropertySheetSheetDeleter> Sheet;

Sheet NewSheet()
{
    return Sheet(VARAV_NEW(PropertySheet, kMemShader)());
}

// The language is started and cleaned up around each test. Sheets and textures are locals of the
// test body, so they are gone before TearDown runs.
class PropertySheetTest : public ::testing::Test
{
protected:
    void SetUp() override { InitShaderLang(); }
    void TearDown() override { CleanupShaderLang(); }
};

TEST_F(PropertySheetTest, LookupsReportWhereTheValueCameFrom)
{
    Sheet sheet = NewSheet();
    sheet->SetFloat(N("_Own"), 2.0f);
    GlobalPropertySheet->SetFloat(N("_OnlyGlobal"), 3.0f);
    // The same name in both sheets with different values: the sheet's 2 must win over the global
    // 9.
    GlobalPropertySheet->SetFloat(N("_Own"), 9.0f);
    // A built-in vector can also be read as a float, which gives its first component, here 0.5.
    GetShaderBuiltinParamValues().SetVectorParam(kShaderVecTime, Vector4f(0.5f, 1, 2, 3));

    const struct
    {
        FastPropertyName name;
        float value;
        int source;
    } floats[] = {
        {N("_Own"), 2.0f, kPropertySourceSheet},
        {N("_OnlyGlobal"), 3.0f, kPropertySourceGlobal},
        {N("_Time"), 0.5f, kPropertySourceBuiltin},
        {FastPropertyName(), 0.0f, kPropertySourceNoName},
        {N("_Nowhere"), 0.0f, kPropertySourceDefault},
    };
    for (const auto& c : floats)
    {
        // Reset for each row, so that the source left by the previous row cannot make a check
        // pass.
        int source = -7;
        // The result is dereferenced even for the nameless and the unknown entry: a lookup that
        // finds nothing points at a zero instead of returning null.
        EXPECT_EQ(*sheet->FindValue(c.name, &source), c.value) << c.name.GetName();
        EXPECT_EQ(source, c.source) << c.name.GetName();
    }

    sheet->SetVectorComponents(N("_Color"), 1, 2, 3, 4);
    GlobalPropertySheet->SetVector(N("_GlobalColor"), Vector4f(5, 6, 7, 8));
    int source = -1;
    EXPECT_EQ(sheet->GetVectorValue(N("_Color"), &source)->w, 4.0f);
    EXPECT_EQ(source, kPropertySourceSheet);
    EXPECT_EQ(sheet->GetVectorValue(N("_GlobalColor"), &source)->x, 5.0f);
    EXPECT_EQ(source, kPropertySourceGlobal);
    EXPECT_EQ(sheet->GetVectorValue(N("_Time"), &source)->w, 3.0f);
    EXPECT_EQ(source, kPropertySourceBuiltin);
    EXPECT_EQ(sheet->GetVectorValue(N("_NoVector"), &source)->x, 0.0f);
    EXPECT_EQ(source, kPropertySourceDefault);
    // The built-in values belong to the device and not to this sheet, so the time vector is set
    // back to zero for later tests.
    GetShaderBuiltinParamValues().SetVectorParam(kShaderVecTime, Vector4f(0, 0, 0, 0));
}

// Arrays lie one after another in a single float buffer: _Other takes floats 0 and 1, _M floats 2
// to 5. Growing _M to 16 appends a new block at 6, making 6 + 16 = 22 floats and leaving the old
// four in place. Shrinking keeps the block at 6 and overwrites just its start.
TEST_F(PropertySheetTest, ArraysGrowAtTheEndAndShrinkInPlace)
{
    Sheet sheet = NewSheet();
    const float sixteen[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const float four[4] = {-1, -2, -3, -4};
    sheet->SetValueArray(N("_Other"), 2, four);
    sheet->SetValueArray(N("_M"), 4, four);
    int count = 0;
    EXPECT_EQ(sheet->GetValueArray(N("_M"), &count) - sheet->GetFloatBuffer().data(), 2);
    sheet->SetValueArray(N("_M"), 16, sixteen);
    // Fetched again after the set, because growing the buffer may move its storage. For the same
    // reason the checks compare offsets and not addresses.
    const float* moved = sheet->GetValueArray(N("_M"), &count);
    EXPECT_EQ(moved - sheet->GetFloatBuffer().data(), 6);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(sheet->GetFloatBuffer().size(), 22u);
    sheet->SetValueArray(N("_M"), 4, four);
    EXPECT_EQ(sheet->GetValueArray(N("_M"), &count) - sheet->GetFloatBuffer().data(), 6);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(sheet->GetFloatBuffer()[7], -2.0f);
    // Float 10 is the fifth of the block at 6. The shorter write ended at float 9, so the old
    // value 5 is still there.
    EXPECT_EQ(sheet->GetFloatBuffer()[10], 5.0f);

    // The array lookup takes an entry that holds enough floats, else the identity.
    int source = -1;
    count = 16;
    // _M holds 4 floats and 16 are wanted, so the entry is passed over. Count stays 16, since the
    // identity fills the request.
    const float* value = sheet->GetArrayValue(N("_M"), count, &source);
    EXPECT_EQ(source, kPropertySourceDefault);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(value[0], 1.0f);
    EXPECT_EQ(value[1], 0.0f);
    count = 3;
    // Three floats fit into the four held. Count keeps the requested 3 and is not raised to the
    // entry's size.
    value = sheet->GetArrayValue(N("_M"), count, &source);
    EXPECT_EQ(source, kPropertySourceSheet);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(value[0], -1.0f);
    GlobalPropertySheet->SetValueArray(N("_GlobalM"), 16, sixteen);
    count = 16;
    EXPECT_EQ(sheet->GetArrayValue(N("_GlobalM"), count, &source)[15], 16.0f);
    EXPECT_EQ(source, kPropertySourceGlobal);
    count = 20;
    // A request for 20 is not refused as the one for 16 was: the short entry is taken and count is
    // cut to the 4 floats it holds. Callers must therefore read count again after the call.
    sheet->GetArrayValue(N("_M"), count, &source);
    EXPECT_EQ(source, kPropertySourceSheet);
    EXPECT_EQ(count, 4);
    count = 16;
    sheet->GetArrayValue(FastPropertyName(), count, &source);
    EXPECT_EQ(source, kPropertySourceNoName);
    count = 20;
    sheet->GetArrayValue(N("varav_MatrixV"), count, &source);
    EXPECT_EQ(source, kPropertySourceBuiltin);
    // The built-in matrix has 16 floats, so the 20 asked for are cut to 16 in the same way.
    EXPECT_EQ(count, 16);
}

// The _ST vector holds scale x, scale y, offset x, offset y, with the scale multiplied by the
// texture's own UV scale. The _TexelSize vector holds 1/width, 1/height, width, height.
TEST_F(PropertySheetTest, TexturesKeepTheirCompanionVectors)
{
    Sheet sheet = NewSheet();
    FakeTexture texture(21, kTextureDim2D, 128, 64);
    texture.SetUVScale(0.5f, 1.0f);
    const FastPropertyName mainTex = N("_MainTex");
    // The offset is set before there is a texture, and has to survive both the texture and the
    // scale set afterwards.
    sheet->SetTextureOffset(mainTex, 0.25f, 0.75f);
    sheet->SetTexture(mainTex, &texture);
    sheet->SetTextureScale(mainTex, 2.0f, 3.0f);
    int source = -1;
    const Vector4f st = *sheet->GetVectorValue(N("_MainTex_ST"), &source);
    EXPECT_EQ(source, kPropertySourceSheet);
    // The property's scale 2 times the texture's UV scale 0.5 gives 1. In y it is 3 times 1, and
    // the offsets are passed on unscaled.
    EXPECT_EQ(st.x, 1.0f);
    EXPECT_EQ(st.y, 3.0f);
    EXPECT_EQ(st.z, 0.25f);
    EXPECT_EQ(st.w, 0.75f);
    const Vector4f texel = *sheet->GetVectorValue(N("_MainTex_TexelSize"), &source);
    EXPECT_EQ(texel.x, 1.0f / 128);
    EXPECT_EQ(texel.z, 128.0f);
    EXPECT_EQ(texel.w, 64.0f);

    // Components are numbered in _ST order, so 1 is scale y: 4 * 1 = 4. Component 0 again meets
    // the UV scale: 4 * 0.5 = 2.
    sheet->SetTextureScaleOffsetComponent(mainTex, 1, 4.0f);
    EXPECT_EQ(sheet->GetVectorValue(N("_MainTex_ST"), &source)->y, 4.0f);
    sheet->SetTextureScaleOffsetComponent(mainTex, 0, 4.0f);
    EXPECT_EQ(sheet->GetVectorValue(N("_MainTex_ST"), &source)->x, 2.0f);

    // Setting null keeps the entry, now with texture ID 0, and turns the texel size into ones, so
    // a shader does not see the old texture's size.
    sheet->SetTexture(mainTex, nullptr);
    const Vector4f cleared = *sheet->GetVectorValue(N("_MainTex_TexelSize"), &source);
    EXPECT_EQ(cleared.x, 1.0f);
    EXPECT_EQ(cleared.y, 1.0f);
    EXPECT_EQ(cleared.z, 1.0f);
    EXPECT_EQ(cleared.w, 1.0f);
    EXPECT_EQ(sheet->FindTexEnv(mainTex)->GetTextureID(), 0);

    // A new entry's companions start at (1, 1, 0, 0) and (1, 1, 1, 1).
    sheet->SetTextureScale(N("_Fresh"), 1.0f, 1.0f);
    EXPECT_EQ(sheet->GetVectorValue(N("_Fresh_ST"), &source)->x, 1.0f);
    EXPECT_EQ(sheet->GetVectorValue(N("_Fresh_ST"), &source)->z, 0.0f);
    EXPECT_EQ(sheet->GetVectorValue(N("_Fresh_TexelSize"), &source)->w, 1.0f);

    // A companion whose name is a built-in vector lives in the device's storage.
    FakeTexture white(22, kTextureDim2D, 4, 8);
    sheet->SetTexture(N("white"), &white);
    // The record points straight at the built-in vector, so setting the texture updates the
    // device's value and the sheet keeps no copy under that name.
    EXPECT_EQ(sheet->FindTexEnvRecord(N("white"))->texelSize, &GetShaderBuiltinParamValues().GetWritableVectorParam(kShaderVecWhiteTexelSize));
    EXPECT_EQ(GetShaderBuiltinParamValues().GetVectorParam(kShaderVecWhiteTexelSize).w, 8.0f);
    EXPECT_FALSE(sheet->GetVectors().count(N("white_TexelSize")));
    // The texture is cleared first because that writes ones into the shared vector, as seen for
    // _MainTex. Zeroing it before would leave those ones behind.
    sheet->SetTexture(N("white"), nullptr);
    GetShaderBuiltinParamValues().SetVectorParam(kShaderVecWhiteTexelSize, Vector4f(0, 0, 0, 0));

    // Raw device textures bind as 2D.
    sheet->SetTextureFromID(N("_Raw"), 31, 10, 20, 0.1f, 0.05f, 0.5f, 0.25f);
    EXPECT_EQ(sheet->FindTexEnv(N("_Raw"))->GetBoundDimension(), kTextureDim2D);
    // The scale of a new entry is 1, so _ST shows the UV scale of 0.25 that was passed in.
    EXPECT_EQ(sheet->GetVectorValue(N("_Raw_ST"), &source)->y, 0.25f);
    EXPECT_EQ(sheet->GetVectorValue(N("_Raw_TexelSize"), &source)->w, 20.0f);
    // ID 0 counts as no texture: the sizes passed along are ignored and the height reads 1, not
    // 20.
    sheet->SetTextureFromID(N("_Raw"), 0, 10, 20, 0.1f, 0.05f, 1.0f, 1.0f);
    EXPECT_EQ(sheet->GetVectorValue(N("_Raw_TexelSize"), &source)->w, 1.0f);
}

TEST_F(PropertySheetTest, DimensionMismatchLogsBothMessagesAndKeepsTheTexture)
{
    Sheet sheet = NewSheet();
    sheet->AddTexEnv(N("_Cube"), kTextureDimCube, "", "", 0);
    FakeTexture flat(8, kTextureDim2D, 4, 4);
    ScopedLogCapture log;
    sheet->SetTexture(N("_Cube"), &flat);
    // One assignment logs twice, first without and then with the property's name. Comparing the
    // full list checks order and number as well as text.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Error assigning 2D texture to cubemap texture property: Dimensions must match",
                                                        "Error assigning 2D texture to cubemap texture property '_Cube': Dimensions must match"}));
    // The mismatch is reported but not refused: the 2D texture is in the cube property afterwards.
    EXPECT_EQ(sheet->FindTexEnv(N("_Cube"))->GetTextureID(), 8);
    log.Clear();
    // This name was never declared with a dimension, so a 2D texture raises no message through
    // either setter.
    sheet->SetTexture(N("_AnyTexture"), &flat);
    sheet->SetTextureWithScaleOffset(N("_AnyTexture"), &flat, 2, 2, 0, 0);
    EXPECT_TRUE(log.Messages().empty());
    int source = -1;
    EXPECT_EQ(sheet->GetVectorValue(N("_AnyTexture_ST"), &source)->x, 2.0f);
}

TEST_F(PropertySheetTest, TextureLookupsFallBackToGlobalAndDefaults)
{
    Sheet sheet = NewSheet();
    FakeTexture texture(40, kTextureDim2D, 2, 2);
    sheet->SetTexture(N("_Set"), &texture);
    int source = -1;
    EXPECT_EQ(sheet->GetTextureValue(N("_Set"), kTextureDim2D, &source)->GetTextureID(), 40);
    EXPECT_EQ(source, kPropertySourceSheet);
    // Of another dimension than wanted, the sheet's texture does not count.
    EXPECT_EQ(sheet->GetTextureValue(N("_Set"), kTextureDimCube, &source), GetDefaultTexEnv(kTextureDimCube));
    // The wanted dimension is part of the match: a 2D texture asked for as a cubemap gives the
    // cubemap default, even though the name is set.
    EXPECT_EQ(source, kPropertySourceDefault);

    // Set to null by a setter: the global sheet's texture of that name, else the default.
    sheet->SetTexture(N("_Set"), nullptr);
    EXPECT_EQ(sheet->GetTextureValue(N("_Set"), kTextureDim2D, &source), GetDefaultTexEnv(kTextureDim2D));
    EXPECT_EQ(source, kPropertySourceDefault);
    FakeTexture global(41, kTextureDim2D, 2, 2);
    GlobalPropertySheet->SetTexture(N("_Set"), &global);
    EXPECT_EQ(sheet->GetTextureValue(N("_Set"), kTextureDim2D, &source)->GetTextureID(), 41);
    EXPECT_EQ(source, kPropertySourceGlobal);

    // A declared default texture: an ordinary name in the global sheet, a built-in in the device.
    sheet->AddTexEnv(N("_WithDefault"), kTextureDim2D, "_GlobalDefault", "", 0);
    GlobalPropertySheet->SetTexture(N("_GlobalDefault"), &global);
    EXPECT_EQ(sheet->GetTextureValue(N("_WithDefault"), kTextureDim2D, &source)->GetTextureID(), 41);
    EXPECT_EQ(source, kPropertySourceGlobal);
    sheet->AddTexEnv(N("_WhiteDefault"), kTextureDim2D, "white", "", 0);
    GetShaderBuiltinParamValues().GetWritableTextureParam(kShaderTexWhite) = BuiltinTextureEntry{61, kTextureDim2D};
    EXPECT_EQ(sheet->GetTextureValue(N("_WhiteDefault"), kTextureDim2D, &source)->GetBindingTextureID(), 61);
    EXPECT_EQ(source, kPropertySourceBuiltin);
    // The built-in name can also be looked up directly, without an entry in the sheet and with any
    // dimension accepted.
    EXPECT_EQ(sheet->GetTextureValue(N("white"), kTextureDimAny, &source)->GetBindingTextureID(), 61);
    EXPECT_EQ(source, kPropertySourceBuiltin);
    int id = 0, texGen = 0;
    sheet->GetTextureIDAndTexGen(N("white"), id, texGen);
    EXPECT_EQ(id, 61);
    // An empty entry replaces ID 61 in the device's storage, so later tests do not find it.
    GetShaderBuiltinParamValues().GetWritableTextureParam(kShaderTexWhite) = BuiltinTextureEntry();
    sheet->GetTextureIDAndTexGen(N("_NoTexture"), id, texGen);
    // An unknown name gives -1 for both outputs, which differs from the ID 0 of a property whose
    // texture was set to null.
    EXPECT_EQ(id, -1);
    EXPECT_EQ(texGen, -1);

    EXPECT_EQ(sheet->GetTexEnv(FastPropertyName(), &source), GetDefaultTexEnv(kTextureDimAny));
    EXPECT_EQ(source, kPropertySourceNoName);
}

TEST_F(PropertySheetTest, CopiesOwnTheirTextureEnvironments)
{
    Sheet source = NewSheet();
    FakeTexture texture(50, kTextureDim2D, 2, 2);
    source->SetFloat(N("_F"), 1.0f);
    source->AddColorProperty(N("_Color"));
    source->SetComputeBuffer(N("_Buffer"), 12);
    source->SetTexture(N("_MainTex"), &texture);
    source->SetTextureScale(N("_MainTex"), 2.0f, 2.0f);

    // The copy gets a reference count of its own, starting at 1 whatever the source's count is.
    Sheet copy(VARAV_NEW(PropertySheet, kMemShader)(*source));
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_TRUE(copy->IsColorProperty(N("_Color")));
    EXPECT_EQ(copy->GetComputeBuffer(N("_Buffer")), 12u);
    // The environments are separate objects that refer to the same texture, so a scale set on one
    // sheet must not reach the other.
    EXPECT_NE(copy->FindTexEnv(N("_MainTex")), source->FindTexEnv(N("_MainTex")));
    EXPECT_EQ(copy->FindTexEnv(N("_MainTex"))->GetTextureID(), 50);
    // The record's pointer has to lead into the copy's own vectors. If it were copied as it is,
    // scaling the copy would write into the source's _ST.
    EXPECT_EQ(copy->FindTexEnvRecord(N("_MainTex"))->scaleOffset, &copy->GetVectors().at(N("_MainTex_ST")));
    copy->SetTextureScale(N("_MainTex"), 5.0f, 5.0f);
    int from = -1;
    EXPECT_EQ(source->GetVectorValue(N("_MainTex_ST"), &from)->x, 2.0f);
    EXPECT_EQ(source->FindTexEnv(N("_MainTex"))->GetScaleX(), 2.0f);
    EXPECT_EQ(copy->GetVectorValue(N("_MainTex_ST"), &from)->x, 5.0f);
    // Both environments hear the texture.
    EXPECT_EQ(texture.GetTexEnvUsers().Size(), 2u);
    // The texture passes its new UV scale to the environments registered with it, and both _ST
    // vectors change without another set: 5 * 0.5 = 2.5 and 2 * 0.5 = 1.
    texture.SetUVScale(0.5f, 0.5f);
    EXPECT_EQ(copy->GetVectorValue(N("_MainTex_ST"), &from)->x, 2.5f);
    EXPECT_EQ(source->GetVectorValue(N("_MainTex_ST"), &from)->x, 1.0f);
    copy.reset();
    // A destroyed sheet has to take its environment off the texture's list, or a later UV change
    // would reach freed memory.
    EXPECT_EQ(texture.GetTexEnvUsers().Size(), 1u);
    EXPECT_TRUE(source->HasProperty(N("_MainTex")));
    EXPECT_TRUE(source->HasProperty(N("_Buffer")));
    EXPECT_FALSE(source->HasProperty(N("_Absent")));
}

// The first sheet decides which names are written. A float it has and the second lacks is blended
// towards 0, while a name found just in the second leaves the output as it was.
TEST_F(PropertySheetTest, LerpBlendsOnlyFloatsAndVectorsOfTheFirstSheet)
{
    Sheet a = NewSheet(), b = NewSheet(), out = NewSheet();
    a->SetFloat(N("_F"), 2.0f);
    b->SetFloat(N("_F"), 4.0f);
    a->SetFloat(N("_OnlyA"), 8.0f);
    b->SetFloat(N("_OnlyB"), 1.0f);
    a->SetVector(N("_V"), Vector4f(0, 1, 2, 3));
    b->SetVector(N("_V"), Vector4f(4, 5, 6, 7));
    // Differs from the 1 in the second sheet, so a name wrongly taken from there would show.
    out->SetFloat(N("_OnlyB"), -1.0f);

    PropertySheet::LerpProperties(*out, *a, *b, 0.0f);
    int source = -1;
    EXPECT_EQ(*out->FindValue(N("_F"), &source), 2.0f);
    EXPECT_EQ(*out->FindValue(N("_OnlyA"), &source), 8.0f);
    EXPECT_EQ(*out->FindValue(N("_OnlyB"), &source), -1.0f);
    EXPECT_EQ(out->GetVectorValue(N("_V"), &source)->w, 3.0f);

    PropertySheet::LerpProperties(*out, *a, *b, 0.5f);
    EXPECT_EQ(*out->FindValue(N("_F"), &source), 3.0f);
    // With no _OnlyA in the second sheet, the result is 8 * 0.5 + 0 * 0.5 = 4. The output held 8
    // from the previous call, which is overwritten.
    EXPECT_EQ(*out->FindValue(N("_OnlyA"), &source), 4.0f);
    EXPECT_EQ(out->GetVectorValue(N("_V"), &source)->x, 2.0f);
}

TEST_F(PropertySheetTest, ReferenceCountAndMemoryEstimate)
{
    // A plain pointer, as the test counts references itself: the AddRef and Release pair leaves
    // one, and the last Release gives that up.
    PropertySheet* sheet = VARAV_NEW(PropertySheet, kMemShader)();
    EXPECT_EQ(sheet->GetRefCount(), 1);
    sheet->AddRef();
    sheet->Release();
    EXPECT_EQ(sheet->GetRefCount(), 1);
    const size_t empty = sheet->GetMemoryEstimate();
    const float values[16] = {};
    sheet->SetValueArray(N("_M"), 16, values);
    sheet->SetFloat(N("_F"), 1);
    // The array alone needs 16 * 4 = 64 bytes. The estimate must grow by more than that, since _F
    // adds a float too.
    EXPECT_GT(sheet->GetMemoryEstimate(), empty + 16 * sizeof(float));
    sheet->Release();
}
}
}
