/*
 * Tests the built-in shader parameters from name to value: finding an index by name, the start
 * values, the vectors computed for a vertex light, and the table of per-draw slots. Names live in
 * five separate spaces, and a name belonging to one is unknown in the others. Lookup by name needs
 * global maps that must be built first and can be torn down again, while going from index to name
 * works without them. The tests therefore control the life of these maps themselves.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cmath>
#include <cstring>

namespace
{
// Builds the global name maps before each test and drops them afterwards, so no test depends on
// maps left by another.
class BuiltinParamNames : public ::testing::Test
{
protected:
    void SetUp() override { InitBuiltinParamNameMaps(); }
    void TearDown() override { CleanupBuiltinParamNameMaps(); }
};

enum Space
{
    kPerDrawMatrix,
    kPerDrawVector,
    kMatrix,
    kVector,
    kTexture
};

// Sends the name to the lookup of one space, so a single table can mix all five. The index is
// passed through untouched when nothing is found.
bool Lookup(Space space, const char* name, int& index)
{
    switch (space)
    {
    case kPerDrawMatrix: return IsBuiltinPerDrawMatrixParamName(name, index);
    case kPerDrawVector: return IsBuiltinPerDrawVectorParamName(name, index);
    case kMatrix: return IsBuiltinMatrixParamName(name, index);
    case kVector: return IsBuiltinVectorParamName(name, index);
    case kTexture: return IsBuiltinTextureParamName(name, index);
    }
    return false;
}

TEST_F(BuiltinParamNames, ResolveNamesAndAliasesExactly)
{
    // Several names may share an index: "_World2Shadow", "varav_World2Shadow" and
    // "varav_World2Shadow0" all give 5. A final digit counts on from there, so
    // "varav_World2Shadow3" is 5 + 3 = 8.
    struct Case
    {
        Space space;
        const char* name;
        int expected; // -1: not built-in
    } cases[] = {
        {kMatrix, "varav_World2Shadow0", 5},
        {kMatrix, "_World2Shadow", 5},
        {kMatrix, "varav_World2Shadow", 5},
        {kMatrix, "varav_World2Shadow3", 8},
        {kMatrix, "varav_MatrixV", 0},
        {kMatrix, "_LightMatrix0", 14},
        {kVector, "glstate_light2_position", 10},
        {kVector, "glstate_light3_attenuation", 27},
        {kVector, "glstate_light0_diffuse", 0},
        {kVector, "_ProjectionParams", 36},
        {kVector, "_Time", 63},
        {kVector, "_glesFogParams", 117},
        {kVector, "_glesFrontMaterial.shininess", 114},
        {kTexture, "white", 0},
        {kTexture, "varav_RandomRotation16", 13},
        {kPerDrawMatrix, "glstate_matrix_mvp", 0},
        {kPerDrawMatrix, "_glesNormalMatrix", 14},
        {kPerDrawVector, "varav_Scale", 0},
        // A case variant, a light alias past the fourth light and names of another space.
        {kMatrix, "_world2Shadow", -1},
        {kVector, "_projectionParams", -1},
        {kTexture, "White", -1},
        {kVector, "glstate_light4_position", -1},
        {kVector, "varav_MatrixV", -1},
        {kMatrix, "glstate_matrix_mvp", -1},
        {kVector, "", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A value no row expects, so a failed lookup that writes to the index is caught.
        int index = -77;
        EXPECT_EQ(Lookup(c.space, c.name, index), c.expected >= 0);
        EXPECT_EQ(index, c.expected >= 0 ? c.expected : -77);
    }
}

TEST_F(BuiltinParamNames, EveryTableNameResolvesToItsOwnPosition)
{
    struct Table
    {
        Space space;
        const char* (*name)(int);
        int count;
    } tables[] = {
        {kPerDrawMatrix, &GetBuiltinPerDrawMatrixParamName, kShaderInstanceMatCount},
        {kPerDrawVector, &GetBuiltinPerDrawVectorParamName, kShaderInstanceVecCount},
        {kMatrix, &GetBuiltinMatrixParamName, kShaderMatCount},
        {kVector, &GetBuiltinVectorParamName, kShaderVecCount},
        {kTexture, &GetBuiltinTextureParamName, kShaderTexCount},
    };
    for (const Table& t : tables)
    {
        // Going from index to name and back has to end at the same index. A name listed twice in
        // one table would fail here, since the lookup can return only one of its positions.
        for (int i = 0; i < t.count; ++i)
        {
            const char* name = t.name(i);
            ASSERT_NE(name, nullptr);
            int index = -1;
            EXPECT_TRUE(Lookup(t.space, name, index)) << name;
            EXPECT_EQ(index, i) << name;
        }
        // Both ends are checked: one past the last entry and -1 give null and not a read outside
        // the table.
        EXPECT_EQ(t.name(t.count), nullptr);
        EXPECT_EQ(t.name(-1), nullptr);
    }
    EXPECT_STREQ(GetBuiltinVectorParamName(kShaderVecLightColor0Forward), "_LightColor0");
    EXPECT_STREQ(GetBuiltinMatrixParamName(kShaderMatGLmatrixProjection), "glstate_matrix_projection");
}

// Uses no fixture, because the maps have to be absent here. Lookup by name then fails and leaves
// the index alone, but the name of an index can still be read.
TEST(BuiltinParamNamesWithoutMaps, FindNothing)
{
    // A device made by an earlier case builds the maps and leaves them.
    CleanupBuiltinParamNameMaps();
    int index = 3;
    EXPECT_FALSE(IsBuiltinVectorParamName("_Time", index));
    EXPECT_EQ(index, 3);
    EXPECT_STREQ(GetBuiltinVectorParamName(63), "_Time");
}

TEST(BuiltinShaderParamValues, StartZeroWithLightPositionsOnX)
{
    BuiltinShaderParamValues values;
    for (int i = 0; i < kShaderVecCount; ++i)
    {
        // All eight light positions start as (1, 0, 0, 0), a direction along x and not a zero
        // vector.
        const bool lightPosition = i >= kShaderVecLightPosition0 && i < kShaderVecLightPosition0 + 8;
        EXPECT_EQ(values.GetVectorParam(i), Vector4f(lightPosition ? 1.0f : 0.0f, 0, 0, 0)) << i;
    }
    for (int i = 0; i < kShaderMatCount; ++i)
        for (int e = 0; e < 16; ++e)
            EXPECT_EQ(values.GetMatrixParam(i)[e], 0.0f);
    for (int i = 0; i < kShaderTexCount; ++i)
    {
        EXPECT_EQ(values.GetTextureParam(i).textureID, 0);
        EXPECT_TRUE(values.GetTextureParam(i).matrix.IsIdentity(1e-9f));
    }
    EXPECT_EQ(values.GetInstanceVectorParam(0), Vector4f(0, 0, 0, 0));
}

// Compares with a tolerance of a few units in the last place, which the cosines of the spot light
// need.
void ExpectVector(const Vector4f& actual, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, z);
    EXPECT_FLOAT_EQ(actual.w, w);
}

TEST(SetupVertexLight, FillsTheLightVectorsInViewSpace)
{
    BuiltinShaderParamValues values;
    // The view looks down -z from (0, 0, 5): world z = 0 is view z = -5.
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -5));
    // Has to be set before the light, because the light setup takes the view matrix from these
    // values.
    values.SetMatrixParam(kShaderMatMatrixV, view);

    struct Case
    {
        const char* what;
        int type;
        float position[3];
        float spotAngle;
        // Point and spot lights are moved into view space with w = 1, so (1, 2, 0) becomes (1, 2,
        // -5, 1). A directional light is negated, ignores the translation and has w = 0.
        float position4[4];
        // For the spot light these are the cosine of half the angle, 45 degrees, and 1 / (cos 22.5
        // - cos 45), about 4.6. Lights without a cone get -1 and 1.
        float atten[2];
        float spot[4];
    } cases[] = {
        {"point light at the view origin", 2, {0, 0, 5}, 0, {0, 0, 0, 1}, {-1, 1}, {0, 0, 1, 0}},
        {"directional light along +z", kLightDirectional, {0, 0, 1}, 0, {0, 0, -1, 0}, {-1, 1}, {0, 0, 1, 0}},
        {"spot light of 90 degrees", 0, {1, 2, 0}, 90.0f, {1, 2, -5, 1},
         {std::cos(0.78539819f), 1.0f / (std::cos(0.39269909f) - std::cos(0.78539819f))}, {0, 1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GfxVertexLight light;
        light.type = c.type;
        std::memcpy(light.position, c.position, sizeof(c.position));
        // Set for every light but used by the spot alone, where (0, -1, 0) is stored negated as
        // (0, 1, 0, 0). The other types get a fixed (0, 0, 1, 0).
        light.spotDirection[1] = -1.0f;
        light.spotAngle = c.spotAngle;
        light.color[0] = 0.5f;
        light.color[3] = 1.0f;
        light.range = 3.0f;
        light.quadAtten = 0.25f;
        SetupVertexLight(values, 2, light);

        ExpectVector(values.GetVectorParam(kShaderVecLightColor0 + 2), 0.5f, 0, 0, 1);
        ExpectVector(values.GetVectorParam(kShaderVecLightPosition0 + 2), c.position4[0], c.position4[1], c.position4[2], c.position4[3]);
        // The third component is the quadratic attenuation as given, the fourth the squared range:
        // 3 * 3 = 9.
        ExpectVector(values.GetVectorParam(kShaderVecLightAtten0 + 2), c.atten[0], c.atten[1], 0.25f, 9.0f);
        ExpectVector(values.GetVectorParam(kShaderVecSpotDirection0 + 2), c.spot[0], c.spot[1], c.spot[2], c.spot[3]);
        // Other lights are untouched.
        ExpectVector(values.GetVectorParam(kShaderVecLightPosition0 + 1), 1, 0, 0, 0);
    }
}

TEST(BuiltinPerDrawParams, RegisterOnlyPerDrawNames)
{
    // Registration resolves names through the global maps, and this test has no fixture to build
    // them.
    InitBuiltinParamNameMaps();
    BuiltinPerDrawParams table;
    EXPECT_TRUE(RegisterBuiltinPerDrawMatrixParam(table, "_Object2World", 7, 4, 4, -1));
    // The name is a built-in matrix, but not a per-draw one, so it is refused.
    EXPECT_FALSE(RegisterBuiltinPerDrawMatrixParam(table, "varav_MatrixV", 8, 4, 4, -1));
    EXPECT_TRUE(RegisterBuiltinPerDrawVectorParam(table, "varav_Scale", 9, 4, 2));
    EXPECT_FALSE(RegisterBuiltinPerDrawVectorParam(table, "_Time", 10, 4, 2));
    // Dropped before the checks on purpose: the table stores slots by index and does not need the
    // maps any more.
    CleanupBuiltinParamNameMaps();

    EXPECT_EQ(table.builtinMatrixSlots[kShaderInstanceMatObject2World].gpuIndex, 7);
    EXPECT_EQ(table.builtinMatrixSlots[kShaderInstanceMatObject2World].rows, 4);
    // A slot that was never registered keeps -1, which marks it as unused by the shader.
    EXPECT_EQ(table.builtinMatrixSlots[kShaderInstanceMatGLmatrixMvp].gpuIndex, -1);
    EXPECT_EQ(table.builtinVectorSlot.gpuIndex, 9);
    EXPECT_EQ(table.builtinVectorSlot.cbID, 2);
}
} // namespace
