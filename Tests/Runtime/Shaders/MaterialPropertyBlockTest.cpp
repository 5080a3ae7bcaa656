// The material property block: appends that never search, first-match lookups, the shape check
// of the replacing setters and the colour conversion of a linear project.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"

namespace
{
const char kShapeError[] = "The material property is different from already stored property.";
// Plain indices stand in for names: the block just compares them, so nothing needs interning.
const int kColor = 1;
const int kTex = 2;

TEST(MaterialPropertyBlock, AddsKeepEveryEntryAndLookupsTakeTheFirstOfTheShape)
{
    MaterialPropertyBlock block;
    EXPECT_EQ(nullptr, block.GetFloat(kColor));
    EXPECT_EQ(0u, block.GetTexture(kTex));
    ColorRGBAf color;
    EXPECT_FALSE(block.GetColor(kColor, color));

    block.AddFloat(kColor, 1.0f);
    block.AddFloat(kColor, 2.0f);
    const float vector[4] = {1, 2, 3, 4};
    block.AddVector(kColor, vector);
    EXPECT_EQ(3, block.GetEntryCount());
    // Floats, not entries: 1 + 1 + 4 = 6.
    EXPECT_EQ(6, block.GetValueCount());
    // The later 2.0 is kept but hidden behind the first float of the name.
    EXPECT_EQ(1.0f, *block.GetFloat(kColor));
    EXPECT_EQ(3.0f, block.GetVector(kColor)[2]);
    EXPECT_EQ(nullptr, block.GetMatrix(kColor));

    // A float of the name comes first; the texture is the later entry that has a dimension.
    block.AddFloat(kTex, 5.0f);
    // The id has its high bit set, so a lookup that passed it through a float or treated it as
    // negative would not return it intact. It becomes entry 4, after the three of kColor and the
    // float of kTex.
    block.AddTexture(kTex, 2, 0xFFFFFFFEu);
    EXPECT_EQ(0xFFFFFFFEu, block.GetTexture(kTex));
    EXPECT_EQ(2, block.GetEntries()[4].texDim);
}

TEST(MaterialPropertyBlock, ReplacingSettersRefuseAnotherShapeAndAppendWhenAbsent)
{
    TestLogCapture log;
    MaterialPropertyBlock block;
    const float vector[4] = {1, 2, 3, 4};
    block.AddVector(kColor, vector);
    block.SetFloat(kColor, 9.0f);
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(kShapeError, log.messages()[0]);
    // A refused set changes nothing: no float is appended beside the vector, whose values also
    // stay.
    EXPECT_EQ(nullptr, block.GetFloat(kColor));
    EXPECT_EQ(1.0f, block.GetVector(kColor)[0]);

    block.ReplaceTexture(kColor, 2, 7);
    EXPECT_EQ(2u, log.size());
    EXPECT_EQ(0u, block.GetTexture(kColor));

    // An absent four-column property gets zeros around the component.
    block.SetValue(kTex, 5.0f, 4, 2);
    const float* appended = block.GetVector(kTex);
    ASSERT_NE(nullptr, appended);
    EXPECT_EQ(0.0f, appended[0]);
    EXPECT_EQ(0.0f, appended[1]);
    EXPECT_EQ(5.0f, appended[2]);
    EXPECT_EQ(0.0f, appended[3]);
    // Now the property exists with the same shape, so component 3 is written in place and the
    // entry count stays at 2.
    block.SetValue(kTex, 6.0f, 4, 3);
    EXPECT_EQ(6.0f, block.GetVector(kTex)[3]);
    EXPECT_EQ(2, block.GetEntryCount());
    EXPECT_EQ(2u, log.size());
}

TEST(MaterialPropertyBlock, ColoursEnterLinearInALinearProjectButVectorsDoNot)
{
    // The reader is global to the process and is cleared again at the end, so that later tests
    // don't run as linear.
    SetActiveColorSpaceReader([] { return int(kLinearColorSpace); });
    MaterialPropertyBlock block;
    block.AddColor(kColor, ColorRGBAf(0.5f, 0.25f, 1.0f, 0.5f));
    EXPECT_FLOAT_EQ(GammaToLinearSpace(0.5f), block.GetVector(kColor)[0]);
    EXPECT_EQ(0.5f, block.GetVector(kColor)[3]);
    // GetColor converts back to gamma, hence the tolerance on red and green; alpha is untouched in
    // both directions and compares exactly.
    ColorRGBAf read;
    ASSERT_TRUE(block.GetColor(kColor, read));
    EXPECT_NEAR(0.5f, read.r, 1e-5f);
    EXPECT_NEAR(0.25f, read.g, 1e-5f);
    EXPECT_EQ(0.5f, read.a);
    const float vector[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    block.ReplaceVector(kColor, vector);
    EXPECT_EQ(0.5f, block.GetVector(kColor)[0]);
    SetActiveColorSpaceReader(nullptr);
}

TEST(MaterialPropertyBlock, CopiesAreIndependentAndTheLastReleaseFreesTheBlock)
{
    MaterialPropertyBlock* block = VARAV_NEW(MaterialPropertyBlock, kMemShader)(kMemShader);
    block->AddFloat(kColor, 3.0f);
    MaterialPropertyBlock copy;
    copy.CopyFrom(*block);
    // Emptying the source first would expose a copy that still shared its storage.
    block->Clear();
    EXPECT_EQ(3.0f, *copy.GetFloat(kColor));
    // The count goes from 1 to 2, so the first Release returns false and the second returns true;
    // the block must not be used after that.
    block->Retain();
    EXPECT_FALSE(block->Release(kMemShader));
    EXPECT_EQ(1, block->GetRefCount());
    EXPECT_TRUE(block->Release(kMemShader));
}
} // namespace
