// The data folder the build writes for the player: its default-resources file holds the engine's
// shaders and materials at the built-in resource IDs, and the name table of its main data finds
// every shipped shader by its declared name.

#include "Tests/Runtime/Mesh/LogCapture.h"
#include "Tests/Runtime/Shaders/ShaderAssetFixture.h"
#include "Tools/PlayerDataFolder/BuiltinShaders.h"

#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParse.h"
#include "Runtime/GfxDevice/ShaderErrors.h"

#include <fstream>
#include <sstream>

namespace
{
using namespace ShaderAssetTest;

// Each test runs with the base directory pointing at the built data folder. The destructor clears
// it, since the setting is made through a free function and would otherwise outlast the fixture
// object.
class DefaultResourcesTest : public ShaderAssetFixture
{
protected:
    DefaultResourcesTest() : ShaderAssetFixture(false)
    {
        SetBaseDirectory(VARAV_DATA_DIR);
        // Requests for the library path are redirected to the file inside the data folder, so this
        // must be in place before the first built-in resource is loaded.
        GetPersistentManager().RemapPath("library/varav default resources", std::string(VARAV_DATA_DIR) + "/" + kDefaultResourcesFileName);
    }
    ~DefaultResourcesTest() override { ClearBaseDirectory(); }

    // The name table stored in the main data, put in its manager slot.
    ScriptMapper* LoadStoredMapper()
    {
        PersistentManager& pm = GetPersistentManager();
        int32_t instanceID = 0;
        // The stream pointer is used only between Lock and Unlock. The scan carries out nothing
        // but an instance ID, which is dereferenced after the lock is released.
        pm.Lock();
        if (SerializedFile* file = pm.GetStream(pm.InsertPathName("mainData", true)))
        {
            std::vector<int32_t> ids;
            file->GetAllObjectIDs(ids);
            // The scan does not stop at a match, so with several mappers the last one wins. With
            // no stream or no mapper, instanceID stays 0.
            for (int32_t id : ids)
                if (file->GetClassID(id) == ScriptMapper::kClassID)
                    instanceID = pm.InstanceIDForPathAndLocalID("mainData", id);
        }
        pm.Unlock();
        ScriptMapper* stored = PPtr<ScriptMapper>(instanceID).Deref();
        // The manager slot changes only when the load succeeds; a null result goes back to the
        // test, which stops on it.
        if (stored != nullptr)
            SetManagerAtIndex(kScriptMapper, stored);
        return stored;
    }
};

// Parses the shader's source to get the name it declares, so the expected names come from the text
// and not from a second list. A file that cannot be opened gives an empty source, and a null parse
// result gives an empty name.
std::string DeclaredName(const char* file)
{
    std::ifstream in(std::string(kBuiltinShaderFolder) + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    ShaderErrors errors;
    ShaderLang::ParserShader* parsed = ParseShaderLang(source.data(), source.size(), kGfxRendererNull, errors);
    // The name is copied into a string of its own before DestroyParserShader disposes of the parse
    // result.
    const std::string name = parsed != nullptr ? parsed->name : std::string();
    DestroyParserShader(parsed);
    return name;
}

TEST_F(DefaultResourcesTest, TheBuiltinShadersAndMaterialsLoadAndTheStoredTableFindsThemByName)
{
    // Created ahead of the first lookup so that the zero count at the end covers the loads made in
    // between.
    LogCapture log;
    Shader* error = Shader::GetErrorShader();
    ASSERT_NE(nullptr, error);
    EXPECT_STREQ("Hidden/InternalErrorShader", error->GetName());
    EXPECT_NE(nullptr, Shader::GetErrorForm());
    // An entry with a null resourceName is skipped here and is checked only by its declared name
    // in the second loop.
    for (const BuiltinShaderFile& file : kBuiltinShaderFiles)
        if (file.resourceName != nullptr)
        {
            Object* resource = GetBuiltinResourceTable().GetResource(Shader::kClassID, file.resourceName);
            ASSERT_NE(nullptr, resource) << file.resourceName;
            EXPECT_STREQ(DeclaredName(file.file).c_str(), resource->GetName()) << file.resourceName;
        }
    // The lookup takes a class ID as well as a name: asking for the font's file name under
    // Material's class ID is what makes the cast below valid.
    Object* font = GetBuiltinResourceTable().GetResource(Varav::Material::kClassID, "Arial.ttf");
    ASSERT_NE(nullptr, font);
    EXPECT_STREQ("GUI/Text Shader", static_cast<Varav::Material*>(font)->GetShader()->GetName());
    Object* sprites = GetBuiltinResourceTable().GetResource(Varav::Material::kClassID, "Sprites-Default.mat");
    ASSERT_NE(nullptr, sprites);
    EXPECT_STREQ("Sprites/Default", static_cast<Varav::Material*>(sprites)->GetShader()->GetName());
    // What a GUI text without a material of its own or its font's draws with.
    Object* fontMaterial = GetBuiltinResourceTable().GetResource(Varav::Material::kClassID, "Font.mat");
    ASSERT_NE(nullptr, fontMaterial);
    EXPECT_STREQ("GUI/Text Shader", static_cast<Varav::Material*>(fontMaterial)->GetShader()->GetName());

    ScriptMapper* stored = LoadStoredMapper();
    ASSERT_NE(nullptr, stored);
    for (const BuiltinShaderFile& file : kBuiltinShaderFiles)
    {
        const std::string name = DeclaredName(file.file);
        Shader* shader = stored->FindShader(name);
        ASSERT_NE(nullptr, shader) << name;
        // Only the error shader may be unsupported. It is matched by pointer, so in that case the
        // table has to return the same object as GetErrorShader.
        EXPECT_TRUE(shader->IsSupported() || shader == error) << name;
    }
    EXPECT_EQ("Diffuse", std::string(GetDefaultDiffuseMaterial()->GetShader()->GetName()));
    EXPECT_EQ(0, log.Count("could not be loaded from the resource file")) << "every built-in resource is in the file";
}
}
