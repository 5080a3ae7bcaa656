/*
 * Exercises procedural materials on the calling thread: how they are registered, stored, cloned
 * and fed with values, presets and images, and what their textures send to the recording device. A
 * material from NewMaterial starts unlinked, so values set on it take effect at once. One from
 * GeneratedMaterial is linked and has its outputs, so a new value waits for the worker. Tests that
 * look at outputs or queued jobs without generating first call ResolveReferences, which connects
 * the material to its package and textures. Some tests change process-wide state, such as play
 * mode or the texture limit, and put it back before the next test.
 */
#include "Tests/Runtime/Procedural/ProceduralFixture.h"

#include <algorithm>

#include "Runtime/Core/Registration/RegisterEngineClasses.h"

using namespace ProceduralTest;

namespace
{
class ProceduralMaterialTest : public ProceduralFixture
{
};

TEST_F(ProceduralMaterialTest, ClassesAreRegisteredWithTheirBases)
{
    EXPECT_EQ("ProceduralMaterial", Object::ClassIDToName(185));
    EXPECT_EQ("ProceduralTexture", Object::ClassIDToName(186));
    EXPECT_EQ(21, Object::GetBaseClassID(185));
    EXPECT_EQ(27, Object::GetBaseClassID(186));
    EXPECT_NE(nullptr, GetSubstanceSystem());
    InstallProceduralClassRecords();
    // The list is taken before the loop starts, so clearing a record inside the loop cannot make a
    // later id look missing.
    const std::vector<int> missing = GetEngineClassesWithoutRecord();
    for (int id : {184, 185, 186})
    {
        EXPECT_EQ(missing.end(), std::find(missing.begin(), missing.end(), id)) << id;
        // Takes back what InstallProceduralClassRecords put in for this id, so the record does not
        // stay behind for later tests.
        SetEngineClassRegistrationRecord(id, nullptr);
    }
}

TEST_F(ProceduralMaterialTest, AnOutputWithNothingBakedShowsTheBluePlaceholder)
{
    ProceduralTexture* texture = NewOutput(kColourOutput);
    const TextureRecordingDevice::Upload* upload = m_Device.LastUploadOf(texture->GetTextureID());
    ASSERT_NE(nullptr, upload);
    EXPECT_EQ(1, upload->width);
    EXPECT_EQ(1, upload->height);
    EXPECT_EQ(5, upload->format);
    EXPECT_EQ(1, upload->mipCount);
    EXPECT_EQ(1u, upload->mode);
    // These bytes are opaque blue with alpha stored first; read as RGBA they would be opaque red.
    // The pixel order therefore has to agree with the format checked above.
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0x00, 0x00, 0xFF}), upload->data);
    EXPECT_EQ(kProceduralUploadPlaceholder, texture->GetUploadState());
    EXPECT_FALSE(texture->HasBeenGenerated());
}

TEST_F(ProceduralMaterialTest, FormatChoosesTheOutputFormatAndAnyOtherStoredValueReadsAsZero)
{
    const struct
    {
        // A stored 7 or -1 comes back as format 0, with that format's output format 33 and alpha.
        // Formats 1 and 3 share output format 4 and differ in whether they report alpha, so the
        // output format alone does not identify the stored one.
        int stored, format, outputFormat;
        bool alpha;
    } cases[] = {{0, 0, 33, true}, {1, 1, 4, true}, {2, 2, 32, false}, {3, 3, 4, false}, {7, 0, 33, true}, {-1, 0, 33, true}};
    for (const auto& c : cases)
    {
        ProceduralTexture* source = New<ProceduralTexture>();
        source->SetFormat(c.stored);
        // The odd value has to pass through the written bytes and AwakeAfterLoadThreaded, because
        // the rule under test concerns loaded data and not what SetFormat accepts.
        const std::vector<uint8_t> bytes = WriteBytes(*source);
        ProceduralTexture* copy = New<ProceduralTexture>();
        ReadBytes(*copy, bytes);
        copy->AwakeAfterLoadThreaded();
        EXPECT_EQ(c.format, copy->GetFormat()) << c.stored;
        EXPECT_EQ(c.outputFormat, copy->GetOutputFormat()) << c.stored;
        EXPECT_EQ(c.alpha, copy->GetHasAlpha()) << c.stored;
    }
}

TEST_F(ProceduralMaterialTest, ReadingClearsTheLegacyBitAndNamesAnEmptyPrototypeAfterTheMaterial)
{
    ProceduralMaterial* source = New<ProceduralMaterial>();
    source->SetName("stone");
    // Two flags go in and one is expected back, which shows that reading masks out the legacy bit
    // and does not reset the whole set.
    source->SetSubstanceFlags(kProceduralFlagLegacy | kProceduralFlagReadable);
    source->SetLoadingBehavior(3);
    SubstanceInput input = ColourInput();
    input.flags = kSubstanceInputCached;
    source->GetInputs() = {input};
    std::vector<uint8_t> bytes = WriteBytes(*source);
    ProceduralMaterial* copy = New<ProceduralMaterial>();
    ReadBytes(*copy, bytes);
    EXPECT_EQ(uint32_t(kProceduralFlagReadable), copy->GetSubstanceFlags());
    EXPECT_EQ(3, copy->GetLoadingBehavior());
    // The source was given a name but no prototype name, so the copy falls back to the name of the
    // material.
    EXPECT_EQ("stone", copy->GetPrototypeName());
    ASSERT_EQ(1u, copy->GetInputs().size());
    // A read input is dirty and not cached, whatever was stored.
    EXPECT_EQ(uint32_t(kSubstanceInputDirty), copy->GetInputs()[0].flags);
    EXPECT_EQ(0.75f, copy->GetInputs()[0].scalar[2]);
    EXPECT_EQ(std::vector<uint32_t>{kColourOutput}, copy->GetInputs()[0].alteredTexturesUID);
}

TEST_F(ProceduralMaterialTest, MaterialsWithoutOutputsOrPackageAreUnusableUnlessBakedAndDiscarded)
{
    const struct
    {
        // With neither special case the material needs both outputs and a package. The third row
        // has no package, yet behaviour 3 keeps it usable, since its textures are expected to come
        // from baked data.
        bool outputs, package;
        int behavior;
        bool broken;
    } cases[] = {{false, true, 1, true}, {true, false, 1, true}, {true, false, 3, false}, {true, true, 1, false}};
    for (const auto& c : cases)
    {
        ProceduralMaterial* material = NewMaterial(c.package ? NewArchive() : nullptr, c.outputs ? std::vector<uint32_t>{kColourOutput}
                                                                                                   : std::vector<uint32_t>{},
                                                   c.behavior);
        material->ResolveReferences(false);
        EXPECT_EQ(c.broken, material->HasSubstanceFlag(kProceduralFlagBroken)) << c.outputs << c.package << c.behavior;
    }
}

TEST_F(ProceduralMaterialTest, CacheSizeReadsBackItsWorkLevel)
{
    // Pairs of cache size and resulting work level. Sizes 2 and 3 both give level 3, and a size
    // outside 0 to 3 gives level 0. The size cannot be worked out from the level, so the getter
    // has to return the value that was set, even 4 or -1.
    const int cases[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 3}, {4, 0}, {-1, 0}};
    ProceduralMaterial* material = New<ProceduralMaterial>();
    for (const auto& c : cases)
    {
        material->SetCacheSize(c[0]);
        EXPECT_EQ(c[1], material->GetCacheSizeLevel()) << c[0];
        EXPECT_EQ(c[0], material->GetCacheSize());
    }
}

TEST_F(ProceduralMaterialTest, AnimationSetsTimeOnlyWhenTheUpdateRateHasPassed)
{
    ProceduralMaterial* material = NewMaterial(NewArchive());
    SubstanceInput time;
    time.name = "$time";
    time.internalType = 0;
    material->GetInputs().push_back(time);
    // Not linked: a value reaches the input at once.
    ASSERT_EQ(nullptr, material->GetLinkedData());
    const struct
    {
        // Each step depends on the one before. 1.03 comes 0.03 after the applied 1.0 and is
        // refused. 1.05 is accepted because it is measured from 1.0; measured from the refused
        // 1.03 the gap would be 0.02, shorter still. A time that runs backwards, here 0.5, is
        // taken at once.
        float at, expected;
    } steps[] = {{1.0f, 1.0f}, {1.03f, 1.0f}, {1.05f, 1.05f}, {0.5f, 0.5f}};
    for (const auto& s : steps)
    {
        material->UpdateAnimation(s.at);
        EXPECT_FLOAT_EQ(s.expected, material->GetProceduralFloat("$time")) << s.at;
    }
    // An update rate of zero stops the animation, so even a jump from 0.5 to 5.0 leaves the input
    // as it was.
    material->SetAnimationUpdateRate(0);
    material->UpdateAnimation(5.0f);
    EXPECT_FLOAT_EQ(0.5f, material->GetProceduralFloat("$time"));
}

TEST_F(ProceduralMaterialTest, InputValuesAreNormalisedThroughTheMaterial)
{
    ProceduralMaterial* material = NewMaterial(NewArchive());
    SubstanceInput choice;
    choice.name = "choice";
    choice.type = kSubstanceInputTypeEnumeration;
    choice.internalType = 4;
    // Values and positions differ on purpose: the float accessors work with the values 2, 5 and 9,
    // while the enum accessors work with the indices 0, 1 and 2.
    choice.enumValues = {{2, "two"}, {5, "five"}, {9, "nine"}};
    SubstanceInput count;
    count.name = "count";
    count.internalType = 4;
    count.flags |= kSubstanceInputHasRange;
    count.minimum = 0, count.maximum = 10;
    material->GetInputs().push_back(choice);
    material->GetInputs().push_back(count);
    const struct
    {
        const char* name;
        // 4 matches no enum value and becomes 2, not the nearer 5. 5.7 is kept with its fraction.
        // For the ranged integer, 10.6 and -3 end at the limits 10 and 0, and 2.5 is rounded up to
        // 3. The order of the rows matters, since the enum checks below start from the stored 5.7.
        float set, stored;
    } cases[] = {{"choice", 4, 2}, {"choice", 5.7f, 5.7f}, {"count", 10.6f, 10}, {"count", -3, 0}, {"count", 2.5f, 3}};
    for (const auto& c : cases)
    {
        material->SetProceduralFloat(c.name, c.set);
        EXPECT_FLOAT_EQ(c.stored, material->GetProceduralFloat(c.name)) << c.name << " " << c.set;
    }
    // The stored 5.7 still selects the entry with value 5, which is at index 1, so the fraction is
    // ignored when the entry is looked up.
    EXPECT_EQ(1, material->GetProceduralEnum("choice"));
    // Three entries allow the indices 0 to 2. Both 3 and -1 are ignored and the earlier choice
    // stays, with no clamping to the nearest entry.
    material->SetProceduralEnum("choice", 3);
    material->SetProceduralEnum("choice", -1);
    EXPECT_EQ(1, material->GetProceduralEnum("choice"));
    material->SetProceduralEnum("choice", 2);
    EXPECT_EQ(2, material->GetProceduralEnum("choice"));
    // An unknown name is harmless to ask for: the enum getter answers -1 and the float getter 0,
    // so HasProceduralProperty is what tells a missing input from one that holds zero.
    EXPECT_EQ(-1, material->GetProceduralEnum("absent"));
    EXPECT_FALSE(material->HasProceduralProperty("absent"));
    EXPECT_EQ(0.0f, material->GetProceduralFloat("absent"));
}

TEST_F(ProceduralMaterialTest, AFloatSetOnALinkedMaterialReadsTheOldValueUntilTheWorkerTakesTheJob)
{
    ProceduralMaterial* material = GeneratedMaterial(NewArchive());
    ASSERT_NE(nullptr, material->GetLinkedData());
    // On a linked material the setter records the change and leaves the input alone, so the getter
    // on the next line still reports the default red of 0.25.
    material->SetProceduralColor("colour", ColorRGBAf(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(0.25f, material->GetProceduralColor("colour").r);
    // The rebuild request is what lets the recorded change reach the input; waiting for the
    // material then makes the new value visible here.
    material->RebuildTextures();
    GetSubstanceSystem()->WaitForMaterial(material);
    EXPECT_FLOAT_EQ(1.0f, material->GetProceduralColor("colour").r);
    // Without a rebuild request the recorded change is dropped at the next integration.
    material->SetProceduralColor("colour", ColorRGBAf(0, 1, 0, 1));
    // No rebuild was asked for since the green colour was set, so this integration throws the
    // change away. Red would read 0 if it had been applied, and it stays at 1.
    GetSubstanceSystem()->WakeAndIntegrate(false);
    GetSubstanceSystem()->WaitUntilIdle();
    EXPECT_FLOAT_EQ(1.0f, material->GetProceduralColor("colour").r);
}

TEST_F(ProceduralMaterialTest, ACloneSharesTheTexturesUntilItsFirstRebuildMakesItsOwn)
{
    ProceduralMaterial* source = GeneratedMaterial(NewArchive());
    // Set on the source so that the check on the clone means something: this flag must not be
    // carried over.
    source->SetSubstanceFlag(kProceduralFlagConstantSizeAndSeed);
    ProceduralMaterial* clone = source->Clone();
    ASSERT_NE(nullptr, clone);
    EXPECT_TRUE(clone->HasSubstanceFlag(kProceduralFlagTexturesNotCloned));
    EXPECT_TRUE(clone->HasSubstanceFlag(kProceduralFlagClone));
    EXPECT_FALSE(clone->HasSubstanceFlag(kProceduralFlagConstantSizeAndSeed));
    EXPECT_EQ(source->GetResolvedTextures(), clone->GetResolvedTextures());
    // The shared textures have to be replaced before anything is generated, otherwise the clone
    // would overwrite the pixels that the source shows. The call returns with the work done, so
    // the new textures can be checked at once.
    clone->RebuildTexturesImmediately();
    EXPECT_FALSE(clone->HasSubstanceFlag(kProceduralFlagTexturesNotCloned));
    ASSERT_EQ(2u, clone->GetResolvedTextures().size());
    for (size_t i = 0; i < 2; ++i)
    {
        ProceduralTexture* own = clone->GetResolvedTextures()[i];
        ASSERT_NE(nullptr, own);
        EXPECT_NE(source->GetResolvedTextures()[i], own);
        EXPECT_EQ(clone, own->GetSubstanceMaterial());
        // The clone's own texture keeps the base UID of the one it replaces. That UID ties it to
        // the same output of the package, while the texture object and its owning material are
        // new.
        EXPECT_EQ(source->GetResolvedTextures()[i]->GetSubstanceBaseTextureUID(), own->GetSubstanceBaseTextureUID());
        EXPECT_TRUE(own->HasBeenGenerated());
    }
    // The clone was linked alone: its binary is kept by the package for later clones.
    EXPECT_TRUE(source->GetPackage()->IsPackageLinked("material"));
}

TEST_F(ProceduralMaterialTest, ARebuildInPlayModeOfABakedAndDiscardedMaterialDoesNothing)
{
    ProceduralMaterial* material = NewMaterial(NewArchive(), {kColourOutput}, kProceduralLoadingBakeAndDiscard);
    material->ResolveReferences(false);
    // Play mode is shared state. The check that follows is an EXPECT, so a failure there does not
    // return early and the mode is still switched back.
    SetIsInPlayMode(true);
    material->RebuildTextures();
    EXPECT_FALSE(GetSubstanceSystem()->IsProcessing(material));
    SetIsInPlayMode(false);
    // The same call on the same material now queues a job, which shows that play mode was what
    // held it back.
    material->RebuildTextures();
    EXPECT_TRUE(GetSubstanceSystem()->IsProcessing(material));
}

TEST_F(ProceduralMaterialTest, PresetsApplySeedButNotSizeAndARefusedPresetRebuildsNothing)
{
    ProceduralMaterial* material = NewMaterial(NewArchive());
    SubstanceInput seed;
    seed.name = "$randomseed";
    seed.internalType = 4;
    material->GetInputs().push_back(seed);
    material->ResolveReferences(false);
    // The text stops after its opening tag. It must be refused as a whole, without leaving a job
    // behind, hence the check that nothing is being processed.
    EXPECT_FALSE(material->SetPreset("<sbspresets count=\"1\">\n"));
    EXPECT_FALSE(GetSubstanceSystem()->IsProcessing(material));
    const std::string text = "<sbspresets formatversion=\"1.0\" count=\"1\">\n"
                             " <sbspreset pkgurl=\"\" description=\"\" label=\"\">\n"
                             " <presetinput identifier=\"$outputsize\" uid=\"2\" type=\"8\" value=\"5,5\"/>\n"
                             " <presetinput identifier=\"$randomseed\" uid=\"3\" type=\"4\" value=\"7\"/>\n"
                             " </sbspreset>\n"
                             "</sbspresets>\n";
    EXPECT_TRUE(material->SetPreset(text));
    // The preset asks for a size of 5,5, but the material keeps its own 2. The seed from the same
    // preset does become 7, so the size is skipped on its own and the rest is still applied.
    EXPECT_FLOAT_EQ(2.0f, material->GetProceduralVector("$outputsize").x);
    EXPECT_FLOAT_EQ(7.0f, material->GetProceduralFloat("$randomseed"));
    EXPECT_TRUE(GetSubstanceSystem()->IsProcessing(material));
    // The written text reads back through the same material.
    const std::string written = material->GetPreset();
    // The uid is written as 0 although the applied text said 3: the preset passed on a value and
    // did not change the identity of the input.
    EXPECT_NE(std::string::npos, written.find("identifier=\"$randomseed\" uid=\"0\" type=\"4\" value=\"7\""));
}

TEST_F(ProceduralMaterialTest, GeneratedTexturesAreFoundByName)
{
    ProceduralMaterial* material = NewMaterial(NewArchive());
    material->ResolveReferences(false);
    EXPECT_EQ(Output(material, 1), material->GetGeneratedTexture("output11"));
    // The whole name has to match; the beginning of "output11" is not enough to find it.
    EXPECT_EQ(nullptr, material->GetGeneratedTexture("output1"));
}
} // namespace

namespace
{
class ProceduralTextureInputTest : public ProceduralFixture
{
protected:
    // Builds a material with one image input. The input is added before ResolveReferences so that
    // it is already present when the references are resolved, and the tests then find a single
    // texture input slot.
    ProceduralMaterial* WithImageInput()
    {
        ProceduralMaterial* material = NewMaterial(NewArchive());
        SubstanceInput image;
        image.name = "image";
        image.type = kSubstanceInputTypeTexture;
        image.internalType = kSubstanceInternalTypeImage;
        // FillTextureInput finds the input by this number, not by its position: the tests pass 7
        // to reach it, though it sits in slot 0.
        image.internalIndex = 7;
        material->GetInputs().push_back(image);
        material->ResolveReferences(false);
        return material;
    }
    static SubstanceTextureInput Request(int width, int height, int format)
    {
        // Starts with zeroed fields, so the buffer is null until FillTextureInput sets it, and a
        // buffer that is not null proves that the request was served.
        SubstanceTextureInput request{};
        request.requestedWidth = uint32_t(width);
        request.requestedHeight = uint32_t(height);
        request.requestedFormat = uint8_t(format);
        request.requestedMipmapCount = 1;
        return request;
    }
};

TEST_F(ProceduralTextureInputTest, AnInputWithoutTextureIsOpaqueWhiteAndWideFormatsAreWidened)
{
    ProceduralMaterial* material = WithImageInput();
    ASSERT_EQ(1u, material->GetTextureInputSlots().size());
    SubstanceTextureInput wide = Request(4, 2, 24);
    material->FillTextureInput(7, wide);
    EXPECT_EQ(4, wide.level0Width);
    EXPECT_EQ(2, wide.level0Height);
    EXPECT_EQ(24, wide.pixelFormat);
    ASSERT_NE(nullptr, wide.buffer);
    // The request borrows the slot's 16-bit buffer and does not own it. The next fill for this
    // slot may release it, as the null check further down shows, so the values have to be read
    // before then.
    EXPECT_EQ(wide.buffer, material->GetTextureInputSlots()[0].buffer16);
    const uint16_t* values = static_cast<const uint16_t*>(wide.buffer);
    // Opaque white in 16 bits is 65535, which is 255 times 257, so widening reaches the full range
    // and does not stop at 255.
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(65535, values[i]) << i;

    SubstanceTextureInput plain = Request(2, 2, 0);
    material->FillTextureInput(7, plain);
    ASSERT_NE(nullptr, plain.buffer);
    EXPECT_EQ(nullptr, material->GetTextureInputSlots()[0].buffer16);
    const uint8_t* bytes = static_cast<const uint8_t*>(plain.buffer);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(255, bytes[i]) << i;
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ProceduralTextureInputTest, AnInputTextureFillsTheRequestAndBadRequestsAreRefused)
{
    ProceduralMaterial* material = WithImageInput();
    Texture2D* source = New<Texture2D>();
    ASSERT_TRUE(source->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, 0));
    // The first two pixels are one row and the last two the other, each in a single colour, so a
    // vertical flip shows up while a horizontal one would not.
    const ColorRGBA32 pixels[4] = {{10, 20, 30, 255}, {10, 20, 30, 255}, {40, 50, 60, 255}, {40, 50, 60, 255}};
    source->SetPixels32(0, pixels, 4);
    material->SetProceduralTexture("image", source);
    EXPECT_EQ(source, material->GetProceduralTexture("image"));
    SubstanceTextureInput request = Request(2, 2, 0);
    material->FillTextureInput(7, request);
    ASSERT_NE(nullptr, request.buffer);
    // Rows are handed over top row first: the image is flipped.
    const uint8_t* bytes = static_cast<const uint8_t*>(request.buffer);
    EXPECT_EQ((std::vector<uint8_t>{40, 50, 60, 255}), std::vector<uint8_t>(bytes, bytes + 4));
    // Byte 8 is where the second row starts, after two pixels of four bytes.
    EXPECT_EQ((std::vector<uint8_t>{10, 20, 30, 255}), std::vector<uint8_t>(bytes + 8, bytes + 12));

    SubstanceTextureInput unsupported = Request(2, 2, 3);
    material->FillTextureInput(7, unsupported);
    EXPECT_EQ(1, CountLogged("Failed to push Substance texture input : unsupported format"));
    SubstanceTextureInput unknown = Request(2, 2, 0);
    material->FillTextureInput(3, unknown);
    // The count goes by the shared beginning of the message, so it includes the unsupported format
    // from before and adds one for index 3, which has no input.
    EXPECT_EQ(2, CountLogged("Failed to push Substance texture input"));
}
} // namespace

namespace
{
class ProceduralUploadTest : public ProceduralFixture
{
protected:
    // The texture limit is global and would otherwise reach the textures of later tests. The
    // destructor also runs when an assertion ends a test early.
    ~ProceduralUploadTest() override { Texture::ResetGlobalState(); }
};

TEST_F(ProceduralUploadTest, BakedPixelsAreUploadedOnceAndThenDropped)
{
    ProceduralTexture* texture = New<ProceduralTexture>();
    texture->SetFormat(1);
    ProceduralTextureParameters parameters;
    parameters.width = 2, parameters.height = 1, parameters.mipLevels = 1, parameters.textureFormat = kTexFormatRGBA32;
    // Eight bytes are exactly two pixels of four bytes, matching the 2 x 1 size with one level.
    texture->SetBakedData({1, 2, 3, 4, 5, 6, 7, 8}, parameters);
    texture->AwakeAfterLoad(0);
    const TextureRecordingDevice::Upload* upload = m_Device.LastUploadOf(texture->GetTextureID());
    ASSERT_NE(nullptr, upload);
    EXPECT_EQ(2, upload->width);
    EXPECT_EQ(kTexFormatRGBA32, upload->format);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}), upload->data);
    EXPECT_EQ(kProceduralUploadBaked, texture->GetUploadState());
    EXPECT_EQ(2, texture->GetDataWidth());
    // The pixels are released after the upload, while the recorded width stays available without
    // them.
    EXPECT_TRUE(texture->GetBakedData().empty());
    texture->UnloadFromGfxDevice(false);
    EXPECT_EQ(kProceduralUploadNone, texture->GetUploadState());
}

TEST_F(ProceduralUploadTest, TheMasterTextureLimitSkipsLevelsOfAGeneratedOutput)
{
    // Has to come before the material is generated, because the number of skipped levels is passed
    // along with the upload.
    Texture::SetMasterTextureLimit(2, false);
    ProceduralMaterial* material = GeneratedMaterial(NewArchive());
    const TextureRecordingDevice::Upload* upload = m_Device.LastUploadOf(Output(material, 0)->GetTextureID());
    ASSERT_NE(nullptr, upload);
    EXPECT_EQ(3, upload->mipCount);
    // A 4 x 4 output has the levels 4, 2 and 1. Three are still handed over, and skipping two
    // leaves the 1 x 1 level in use.
    EXPECT_EQ(2, upload->skippedLevels);
}

TEST_F(ProceduralUploadTest, ARenderersCopyOfAProceduralMaterialIsAProceduralClone)
{
    ProceduralMaterial* material = GeneratedMaterial(NewArchive());
    Object* owner = New<SubstanceArchive>();
    Varav::Material* copy = Varav::Material::GetInstantiated(material, owner, true);
    ASSERT_NE(nullptr, copy);
    ASSERT_NE(static_cast<Varav::Material*>(material), copy);
    // The cast below is valid only for this class, so a different class has to end the test here.
    ASSERT_EQ(185, copy->GetClassID());
    ProceduralMaterial* clone = static_cast<ProceduralMaterial*>(copy);
    EXPECT_STREQ("material (Instance)", clone->GetName());
    EXPECT_TRUE(clone->HasSubstanceFlag(kProceduralFlagClone));
    EXPECT_TRUE(clone->HasSubstanceFlag(kProceduralFlagTexturesNotCloned));
    EXPECT_EQ(owner->GetInstanceID(), clone->GetOwnerID());
    // Asking again with the same owner returns the existing copy; a second copy would lose the
    // changes made to the first.
    EXPECT_EQ(copy, Varav::Material::GetInstantiated(copy, owner, true));
}
} // namespace
