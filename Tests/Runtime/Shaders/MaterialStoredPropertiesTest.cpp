// A material's stored colours and floats as they are read: finite ones are kept whatever their
// size, one of no number is dropped and takes the shader's default (with one line naming the
// property), and one the shader lacks is dropped.
#include "Tests/Runtime/Shaders/ShaderAssetFixture.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Tests/Runtime/Mesh/TransferBytes.h"

namespace
{
using namespace ShaderAssetTest;
using Varav::Material;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class MaterialStoredProperties : public ShaderAssetFixture
{
};

TEST_F(MaterialStoredProperties, ColoursAndFloatsOfNoNumberTakeTheShadersDefaults)
{
    Shader* shader = NewShader(ShaderText("Test/Bark"));
    const FastPropertyName color = MakePropertyName("_Color");
    const FastPropertyName shininess = MakePropertyName("_Shininess");
    const FastPropertyName other = MakePropertyName("_NotDeclared");
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The start of the console line, shared by the cases; what follows it names the property, the
    // stored value and the outcome.
    const std::string head = "The Material 'Test/Bark' has stored values out of range, each put back to its default: ";
    // Each row pairs stored values with those expected after loading, and an empty line means
    // silence. One bad component replaces the whole colour: (0.2, nan, 0.2, 1) becomes (1, 0.5,
    // 0.25, 1), not just a new green. Properties are judged one by one, so the infinite float
    // falls back to 0.7 while the colour beside it is kept.
    const struct
    {
        const char* what;
        ColorRGBAf stored;
        float shininess;
        ColorRGBAf loaded;
        float loadedShininess;
        std::string line;
    } cases[] = {
        {"finite, past 1 and below 0", ColorRGBAf(4, -1, 1e30f, 0), 2.5f, ColorRGBAf(4, -1, 1e30f, 0), 2.5f, ""},
        {"a colour of no number", ColorRGBAf(0.2f, nan, 0.2f, 1), 0.3f, ColorRGBAf(1, 0.5f, 0.25f, 1), 0.3f,
         head + "its colour _Color (0.2, nan, 0.2, 1), not finite, becomes the shader's (1, 0.5, 0.25, 1)."},
        {"an infinite float", ColorRGBAf(0.2f, 0.2f, 0.2f, 1), inf, ColorRGBAf(0.2f, 0.2f, 0.2f, 1), 0.7f,
         head + "its float _Shininess inf, not finite, becomes the shader's 0.7."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Material* material = Material::CreateWithShader(shader, 0);
        // Writes straight into the saved maps, so the values reach the bytes without passing
        // through the setters.
        VaravPropertySheet& saved = material->GetSavedPropertiesForWriting();
        saved.m_Colors[color] = c.stored;
        saved.m_Floats[shininess] = c.shininess;
        const std::vector<uint8_t> bytes = WriteBytes(*material);

        // A bare material without a shader; which defaults apply is known only once the stored
        // shader reference has been read.
        Material* loaded = static_cast<Material*>(Object::CreateByClassID(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ShaderConsoleCapture console;
        // The capture opens before both the read and the wake, so a line from either step is seen.
        ReadBytes(*loaded, bytes);
        loaded->AwakeAfterLoad(0);
        EXPECT_EQ(loaded->GetSavedProperties().m_Colors.at(color), c.loaded);
        EXPECT_EQ(loaded->GetSavedProperties().m_Floats.at(shininess), c.loadedShininess);
        if (c.line.empty())
            EXPECT_EQ(console.Get(), "");
        else
            EXPECT_NE(console.Get().find(c.line), std::string::npos) << console.Get();
        // Once a load: a second wake says nothing more.
        ShaderConsoleCapture again;
        // The saved values are finite by now, as checked above, so there is nothing left to
        // replace.
        loaded->AwakeAfterLoad(0);
        EXPECT_EQ(again.Get(), "");
    }

    // A property the shader does not declare has no default to take: it is dropped.
    Material* material = Material::CreateWithShader(shader, 0);
    // The index operator creates the entry, which lets the map hold a name the shader lacks.
    material->GetSavedPropertiesForWriting().m_Colors[other] = ColorRGBAf(nan, 0, 0, 1);
    const std::vector<uint8_t> bytes = WriteBytes(*material);
    Material* loaded = static_cast<Material*>(Object::CreateByClassID(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ShaderConsoleCapture console;
    ReadBytes(*loaded, bytes);
    loaded->AwakeAfterLoad(0);
    // Uses count because at would throw for the missing key, which is the expected result.
    EXPECT_EQ(loaded->GetSavedProperties().m_Colors.count(other), 0u);
    EXPECT_NE(console.Get().find(head + "its colour _NotDeclared (nan, 0, 0, 1), not finite, is dropped (its shader has no such property)."),
              std::string::npos)
        << console.Get();
}
} // namespace
