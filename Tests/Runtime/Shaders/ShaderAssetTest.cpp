/*
 * Checks shaders, the name table and CG programs as engine objects: how they are stored, named,
 * looked up, replaced on failure and rebuilt. The fixture sets up a fresh object registry, name
 * table and error shader for each case. NewShader parses a text and, unless told otherwise, lists
 * the result, so a shader that others refer to is created before them. References are resolved
 * through the name table, or through the shader's own dependency list once it is baked. A text
 * that fails to parse leaves its shader borrowing the error shader's compiled form.
 */
#include "Tests/Runtime/Shaders/ShaderAssetFixture.h"

#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"

#include <algorithm>
#include <cstring>

namespace
{
using namespace ShaderAssetTest;

// The shader's block is never closed: a syntax error at the end.
const char* const kBrokenText = "Shader \"Borrow\" { SubShader { Pass { } }";

// Covers the shader object itself and the state its class shares: the error form, the list of
// failed shaders and the global LOD limit.
class ShaderObjectTest : public ShaderAssetFixture
{
};

TEST_F(ShaderObjectTest, WrittenShaderIsBakedAndReadsBackItsTextAndDependencies)
{
    // Has to be listed before the next text is parsed, because its Fallback is resolved during
    // that parse; the dependency count is checked right afterwards.
    Shader* dependency = NewShader(ShaderText("Dep/Target"));
    Shader* written = NewShader(ShaderText("Written/One", "Fallback \"Dep/Target\""));
    ASSERT_FALSE(written->GetShaderIsBaked());
    ASSERT_EQ(1u, written->GetDependencies().size());

    const std::vector<uint8_t> bytes = WriteBytes(*written);
    // After the three texts: one dependency (two words), then the baked byte and its padding.
    ASSERT_GE(bytes.size(), 16u);
    // Counted from the end, so the lengths of the texts before it do not matter: 4 bytes of count,
    // 8 for one dependency, 1 baked byte and 3 of padding make 16.
    const size_t tail = bytes.size() - 16;
    int32_t count = 0;
    std::memcpy(&count, bytes.data() + tail, 4);
    EXPECT_EQ(1, count);
    // The stored byte is 1 although the shader in memory is not baked: writing marks the stored
    // form as baked.
    EXPECT_EQ(1, bytes[bytes.size() - 4]);
    EXPECT_EQ(0, bytes[bytes.size() - 3] | bytes[bytes.size() - 2] | bytes[bytes.size() - 1]);

    Shader* read = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    ReadBytes(*read, bytes);
    // Reading alone restores the stored baked flag and dependency list. The checks on the name and
    // on support come after this step.
    read->AwakeAfterLoad(0);
    EXPECT_TRUE(read->GetShaderIsBaked());
    EXPECT_EQ(written->GetScriptText(), read->GetScriptText());
    ASSERT_EQ(1u, read->GetDependencies().size());
    // The reference survives storage as the same instance ID, so it leads back to the live
    // dependency.
    EXPECT_EQ(dependency->GetInstanceID(), read->GetDependencies()[0].GetInstanceID());
    EXPECT_STREQ("Written/One", read->GetName());
    EXPECT_TRUE(read->IsSupported());
}

TEST_F(ShaderObjectTest, NameIsTheDeclaredOneWhateverTheObjectName)
{
    Shader* shader = NewShader(ShaderText("A/B"), false);
    // The object name has no say in GetName, which keeps answering with the name declared in the
    // text.
    shader->SetName("object name");
    EXPECT_STREQ("A/B", shader->GetName());
    EXPECT_EQ("A/B", shader->GetDeclaredName());
}

TEST_F(ShaderObjectTest, FailingTextWarnsOnTheConsoleAndBorrowsTheErrorForm)
{
    // The error form has to exist before the text fails, otherwise there would be nothing to
    // borrow.
    ASSERT_NE(nullptr, Shader::GetErrorForm());
    ShaderConsoleCapture console;
    Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    // One closing brace is missing. The declared name comes before the syntax error, so the
    // warning can still quote it.
    EXPECT_FALSE(shader->SetText("Shader \"Broken/One\" { SubShader { Pass { } }"));
    EXPECT_EQ("WARNING: Shader Unsupported: 'Broken/One' - Setting to default shader.\n", console.Get());
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(Shader::GetErrorForm(), shader->GetShaderLabShader());
    // The form belongs to the error shader. A borrower that took it for its own could release it
    // under the other shaders that use it.
    EXPECT_FALSE(shader->OwnsCompiledShader());

    // A material on the failed shader still gets a sheet, from the error form.
    Varav::Material* material = Varav::Material::CreateWithShader(shader, 0);
    EXPECT_NE(nullptr, material->GetPropertySheet());
}

TEST_F(ShaderObjectTest, UnbakedShaderGainsEachResolvedDependencyOnce)
{
    // "Dep/Target" is used twice by the shader below, through UsePass and through Fallback, yet is
    // listed once. The list follows the order of first use: target, then other.
    Shader* target = NewShader(ShaderText("Dep/Target"));
    Shader* other = NewShader(ShaderText("Dep/Other"));
    Shader* shader =
        NewShader(ShaderText("Dep/User", "SubShader { UsePass \"Dep/Target/BASE\" UsePass \"Dep/Other/BASE\" } Fallback \"Dep/Target\""));
    ASSERT_TRUE(shader->IsSupported());
    std::vector<int32_t> ids;
    for (const PPtr<Shader>& d : shader->GetDependencies())
        ids.push_back(d.GetInstanceID());
    EXPECT_EQ((std::vector<int32_t>{target->GetInstanceID(), other->GetInstanceID()}), ids);

    // Parsing the same text again resolves the same names, so it also shows that a repeated parse
    // does not duplicate the entries.
    shader->SetText(shader->GetScriptText());
    EXPECT_EQ(2u, shader->GetDependencies().size()) << "parsing again adds nothing";
}

TEST_F(ShaderObjectTest, BakedShaderResolvesOnlyThroughItsListIncludingLegacyNames)
{
    // Both shaders sit in the name table, so the null results below come from the baked shader's
    // own list and not from missing shaders.
    Shader* specular = NewShader(ShaderText("Reflective/Specular"));
    NewShader(ShaderText("Global/Only"));

    Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    shader->SetShaderIsBaked(true);
    // The list is only reachable through the stored form.
    std::vector<uint8_t> bytes = WriteBytes(*shader);
    ReadBytes(*shader, bytes);
    ASSERT_TRUE(shader->GetShaderIsBaked());

    EXPECT_EQ(nullptr, Shader::FindShaderForDependency("Reflective/Glossy", shader)) << "an empty list finds nothing";
    EXPECT_EQ(nullptr, Shader::FindShaderForDependency("Global/Only", shader)) << "a baked shader never asks the name table";

    // An unbaked shader fills its list while parsing. Its stored form carries that list together
    // with a baked byte of 1, so reading it into the other shader yields a baked shader with one
    // known dependency.
    Shader* lister = NewShader(ShaderText("Lister", "Fallback \"Reflective/Specular\""));
    ASSERT_EQ(1u, lister->GetDependencies().size());
    ReadBytes(*shader, WriteBytes(*lister));
    ASSERT_TRUE(shader->GetShaderIsBaked());
    EXPECT_EQ(specular, Shader::FindShaderForDependency("Reflective/Glossy", shader)) << "the legacy name of Reflective/Specular";
    EXPECT_EQ(specular, Shader::FindShaderForDependency("Reflective/Specular", shader));
    EXPECT_EQ(nullptr, Shader::FindShaderForDependency("Global/Only", shader));
    EXPECT_EQ(1u, shader->GetDependencies().size()) << "a baked shader's list does not grow";
}

TEST_F(ShaderObjectTest, ReplaceFailedShadersSwitchesEachOnceAndSkipsBorrowers)
{
    Shader* failing = NewShader(ShaderText("Failing/One"));
    Shader* borrower = NewShader(kBrokenText);
    ASSERT_TRUE(failing->OwnsCompiledShader());
    ASSERT_FALSE(borrower->IsSupported());
    // This shader compiled properly and is put on the list by hand, twice, to show that a
    // duplicate does no harm. The borrower has no form of its own to replace and keeps the error
    // form.
    Shader::AddFailedShader(failing);
    Shader::AddFailedShader(failing);
    Shader::AddFailedShader(borrower);
    Shader::ReplaceFailedShaders();
    EXPECT_EQ(Shader::GetErrorForm(), failing->GetShaderLabShader());
    EXPECT_FALSE(failing->IsSupported());
    EXPECT_EQ(Shader::GetErrorForm(), borrower->GetShaderLabShader());
    // The list was emptied: a later round changes nothing.
    Shader* healthy = NewShader(ShaderText("Healthy"));
    Shader::ReplaceFailedShaders();
    EXPECT_TRUE(healthy->IsSupported());
}

TEST_F(ShaderObjectTest, RecompileRebuildsTheErrorFormFirstAndMovesItsBorrowers)
{
    Shader* good = NewShader(ShaderText("Good/One"));
    Shader* borrower = NewShader(kBrokenText);
    // Created before the rebuild, so it has been set up against the old compiled form and must
    // still draw after that form is replaced.
    Varav::Material* material = Varav::Material::CreateWithShader(good, 0);
    ShaderLang::Shader* oldForm = Shader::GetErrorForm();
    ASSERT_EQ(oldForm, borrower->GetShaderLabShader());

    Shader::RecompileAllShaders();

    ShaderLang::Shader* newForm = Shader::GetErrorForm();
    ASSERT_NE(nullptr, newForm);
    EXPECT_NE(oldForm, newForm) << "the error form is built again for the new device resources";
    // The error shader goes first because the shaders that still fail borrow its form; rebuilt
    // later, it would leave them holding the old one.
    EXPECT_EQ(newForm, errorShader->GetShaderLabShader());
    EXPECT_EQ(newForm, borrower->GetShaderLabShader()) << "a shader still failing borrows the new form";
    EXPECT_TRUE(good->IsSupported());
    // The rebuild parses within the call and leaves no parse pending for later use.
    EXPECT_FALSE(good->NeedsParse());
    // Drawing after the rebuild touches only live programs (the sanitizers watch the old ones).
    EXPECT_NE(nullptr, material->SetPass(0));
    // A shader that failed still gives its materials a pass to draw with, taken from the error
    // form.
    EXPECT_NE(nullptr, Varav::Material::CreateWithShader(borrower, 0)->SetPass(0));
}

TEST_F(ShaderObjectTest, CleanupShaderSystemDropsTheErrorFormFromItsBorrowers)
{
    Shader* borrower = NewShader(kBrokenText);
    ASSERT_NE(nullptr, borrower->GetShaderLabShader());
    Shader::CleanupShaderSystem();
    EXPECT_EQ(nullptr, Shader::GetErrorForm());
    // Borrowers lose their pointer together with the error shader, so none is left pointing at the
    // released form.
    EXPECT_EQ(nullptr, borrower->GetShaderLabShader());
    EXPECT_EQ(nullptr, errorShader->GetShaderLabShader());
    EXPECT_FALSE(IsShaderLangInitialized());
    // Brings the shader language globals back before the fixture's destructor deletes the objects
    // and runs the class clean-up callbacks.
    InitShaderLang();
}

TEST_F(ShaderObjectTest, ShadowPassesAreFoundByLightMode)
{
    Shader* shader = NewShader("Shader \"Shadowed\" { SubShader { Pass { Color (1,1,1,1) } "
                               "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } Color (0,0,0,1) } } }");
    ASSERT_TRUE(shader->IsSupported());
    ShaderLang::Pass* caster = shader->GetShadowCasterPass(0);
    ASSERT_NE(nullptr, caster);
    // The pass is found by its tag, not its position: it is the second pass in the text, and the
    // pointer is the compiled form's own.
    EXPECT_EQ(shader->GetShaderLabShader()->GetSubShader(0).passes[1], caster);
    EXPECT_EQ(nullptr, shader->GetShadowCollectorPass(0));
}

TEST_F(ShaderObjectTest, GlobalMaximumLODAtItsValueChangesNothingAndOtherwiseReselects)
{
    Shader* shader = NewShader("Shader \"Lod\" { SubShader { LOD 300 Pass { Color (1,1,1,1) } } "
                               "SubShader { LOD 100 Pass { Color (0,0,0,1) } } }");
    EXPECT_EQ(0, shader->GetActiveSubShaderIndex());
    // 200 rules out LOD 300 and selects LOD 100 at index 1. Unlike a plain write to the global
    // variable, this call reselects in existing shaders at once.
    Shader::SetGlobalMaximumLOD(200);
    EXPECT_EQ(1, shader->GetActiveSubShaderIndex());
    // The largest int means no limit. It also restores the global for later cases.
    Shader::SetGlobalMaximumLOD(2147483647);
    EXPECT_EQ(0, shader->GetActiveSubShaderIndex());
}

// Covers the name table: legacy names, duplicate listings, storage and sort order.
class ShaderLookupTest : public ShaderAssetFixture
{
protected:
    // Creates the shader unlisted so that its hide flags are set before it enters the table.
    // Letting NewShader list it would add it with the flags still unset.
    Shader* Listed(const char* name, int hideFlags = 0)
    {
        Shader* shader = NewShader(ShaderText(name), false);
        shader->SetHideFlags(hideFlags);
        mapper->AddShader(shader, name);
        return shader;
    }
};

TEST_F(ShaderLookupTest, LegacyNamesKeepTheirLeadingBlank)
{
    Shader* specular = Listed("Specular");
    // The legacy name, blank included, leads to "Specular" through FindShader. FindShaderExact
    // skips that translation, and without the blank the name is unknown.
    EXPECT_EQ(specular, mapper->FindShader(" Glossy"));
    EXPECT_EQ(nullptr, mapper->FindShader("Glossy"));
    EXPECT_EQ(nullptr, mapper->FindShaderExact(" Glossy"));
    EXPECT_EQ(nullptr, mapper->FindShader("specular")) << "names differing in case differ";
    EXPECT_STREQ("Nature/Terrain/Diffuse", LookupLegacyShaderName("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass"));
    // A name that is not a legacy one gives null, not the name itself.
    EXPECT_EQ(nullptr, LookupLegacyShaderName("Diffuse"));
    EXPECT_EQ(mapper, GetScriptMapper());
}

TEST_F(ShaderLookupTest, OfTwoListingsTheInternalOneLosesAndTheLaterOrdinaryOneWins)
{
    Shader* first = Listed("Twice");
    // With hide flags 13 the second listing counts as internal and loses to the ordinary one. It
    // is still found once the ordinary shader is destroyed.
    Shader* hidden = Listed("Twice", 13);
    EXPECT_EQ(first, mapper->FindShaderExact("Twice"));
    DeleteObject(first);
    EXPECT_EQ(hidden, mapper->FindShaderExact("Twice")) << "a destroyed listing is skipped";

    Shader* a = Listed("Plain");
    Shader* b = Listed("Plain");
    ASSERT_LT(b->GetInstanceID(), a->GetInstanceID()) << "run-time IDs count down";
    // The order is that of the instance IDs, not of the AddShader calls: b was added last but has
    // the lower ID, so a wins.
    EXPECT_EQ(a, mapper->FindShaderExact("Plain")) << "the higher instance ID comes later";
}

TEST_F(ShaderLookupTest, StoredTableReadsBackAndKeepsTheFirstNameOfAShader)
{
    Shader* one = Listed("One");
    Listed("Two");
    // The shader already has a name in the table, so this second listing is ignored and the count
    // stays at two after the round trip.
    mapper->AddShader(one, "Other name");
    EXPECT_EQ(nullptr, mapper->FindShaderExact("Other name"));

    ScriptMapper* read = static_cast<ScriptMapper*>(Object::CreateByClassID(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ReadBytes(*read, WriteBytes(*mapper));
    EXPECT_EQ(one, read->FindShader("One"));
    EXPECT_NE(nullptr, read->FindShader("Two"));
    EXPECT_EQ(2u, read->GetObjectToName().size());
    EXPECT_TRUE(read->ShouldSkipReferenceTracing());
}

TEST_F(ShaderLookupTest, ByteOrderPutsTheShorterNameFirstAndHighBytesLast)
{
    ScriptMapper::NameLess less;
    EXPECT_TRUE(less("Ab", "Abc"));
    EXPECT_FALSE(less("Abc", "Ab"));
    // Bytes have to be compared as unsigned: 0xC3 is 195 and sorts after "Z" at 90, whereas as a
    // signed char it would be -61 and sort first. Case is not folded either, so "B" at 66 comes
    // before "a" at 97.
    EXPECT_TRUE(less("Z", "\xC3\xA9"));
    EXPECT_TRUE(less("B", "a"));
}

// Covers class registration: IDs, names, base classes and the stored form of CG programs.
class ShaderClassTest : public ShaderAssetFixture
{
};

TEST_F(ShaderClassTest, CGProgramIsATextAssetWithAnEmptyDeclaredName)
{
    CGProgram* program = static_cast<CGProgram*>(Object::CreateByClassID(CGProgram::kClassID, 0, kMemTextAsset, kCreateObjectDefault));
    ASSERT_NE(nullptr, program);
    EXPECT_EQ(109, program->GetDynamicClassID());
    EXPECT_TRUE(program->IsDerivedFrom(TextAsset::kClassID));
    EXPECT_EQ("", program->GetDeclaredName());
    EXPECT_EQ("CGProgram", Object::ClassIDToName(109));

    TextAsset* text = static_cast<TextAsset*>(Object::CreateByClassID(TextAsset::kClassID, 0, kMemTextAsset, kCreateObjectDefault));
    text->SetName("prog");
    text->SetScriptText("body");
    const std::vector<uint8_t> bytes = WriteBytes(*text);
    // Bytes written by a plain text asset are read by the CG program and written again unchanged,
    // so the two layouts have to stay equal.
    ReadBytes(*program, bytes);
    EXPECT_STREQ("prog", program->GetName());
    EXPECT_EQ("body", program->GetScriptText());
    EXPECT_EQ(bytes, WriteBytes(*program)) << "its stored form is the text asset's";
}

TEST_F(ShaderClassTest, TheFourClassesInstallTheirRecordsAndRegisterUnderTheirNames)
{
    InstallShaderClassRecords();
    const std::vector<int> missing = GetEngineClassesWithoutRecord();
    for (int id : {21, 48, 94, 109})
        EXPECT_EQ(missing.end(), std::find(missing.begin(), missing.end(), id)) << id;
    // The records are global and outlive the fixture, so they are taken out again; the names
    // checked below come from the registration the fixture did.
    for (int id : {21, 48, 94, 109})
        SetEngineClassRegistrationRecord(id, nullptr);
    EXPECT_EQ("Material", Object::ClassIDToName(21));
    EXPECT_EQ(130, Object::GetBaseClassID(21));
    EXPECT_EQ("Shader", Object::ClassIDToName(48));
    EXPECT_EQ(49, Object::GetBaseClassID(48));
    EXPECT_EQ("ScriptMapper", Object::ClassIDToName(94));
    EXPECT_EQ(6, Object::GetBaseClassID(94));
}
}
