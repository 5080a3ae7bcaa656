/*
 * Writes random shader texts by walking a grammar from the top: Shader calls the production
 * methods, which append words to one shared token vector and call each other for nested parts.
 * Choices come from the single engine m_Random, so the seed and the order of calls fix the result,
 * and an added or moved draw changes what follows it. Tokens stay separate until Join glues them
 * with random white space and comments, drawing from the same engine. That gap lets a caller
 * delete, insert or cut tokens first, as MutatedTextsFail does.
 */
#include "ShaderLangGrammarGenerator.h"

namespace ShaderLangTest
{
namespace
{
const char* const kString = "\"s\"";
const char* const kIdentifier = "_id";
const char* const kReference = "[_r]";
// Never "0": after a colour mask that was not a mask word, "0" would be read as one.
const char* const kNumber = "1.5";
}

// Each word becomes one entry, the unit that Join separates and the tests mutate. Words that may
// have white space or a comment between them must therefore be passed apart.
void ShaderLangGenerator::Add(Tokens& t, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        t.push_back(w);
}

// Even without properties and items the result has four tokens: Shader, the name and two braces.
// MutatedTextsFail depends on this, as it picks one of the "}" tokens and takes a remainder by
// size() - 1.
std::vector<std::string> ShaderLangGenerator::Shader()
{
    Tokens t;
    Add(t, {"Shader", kString, "{"});
    if (Chance(60))
        Properties(t);
    // Pick(4) yields 0 to 3. Counting down draws the length once; a condition such as i < Pick(4)
    // would draw again on each round.
    for (int i = Pick(4); i > 0; --i)
        ShaderItem(t, 0);
    t.push_back("}");
    return t;
}

std::string ShaderLangGenerator::Join(const std::vector<std::string>& tokens)
{
    // The plain blank is listed three times and so chosen in 3 of 8 cases. The block comment
    // contains another one, so the text parses only if comments nest. The line comment needs its
    // line break, or it would swallow the next token.
    static const char* const kSeparators[] = {" ", " ", " ", "\n", "\r\n", "\t", " /* c /* d */ */ ", " // c\n"};
    std::string text;
    for (const std::string& token : tokens)
    {
        if (!text.empty())
            text += kSeparators[Pick(int(sizeof(kSeparators) / sizeof(kSeparators[0])))];
        text += token;
    }
    return text;
}

void ShaderLangGenerator::Properties(Tokens& t)
{
    Add(t, {"Properties", "{"});
    for (int i = Pick(4); i > 0; --i)
        Property(t);
    t.push_back("}");
}

// Three or four components, since a literal with two is a syntax error. They are plain numbers
// here; Colour also admits references.
void ShaderLangGenerator::VectorLiteral(Tokens& t)
{
    Add(t, {"(", kNumber, ",", kNumber, ",", kNumber});
    if (Chance(50))
        Add(t, {",", kNumber});
    t.push_back(")");
}

void ShaderLangGenerator::Property(Tokens& t)
{
    for (int i = Pick(3); i > 0; --i)
        t.push_back(Chance(30) ? "[HideInInspector]" : kReference);
    Add(t, {kIdentifier, "(", kString, ","});
    // Values 0 to 4 have their own case; 5 and 6 both land in default, so textures make up 2 of 7
    // properties.
    switch (Pick(7))
    {
        case 0: Add(t, {"Color", ")", "="}); VectorLiteral(t); break;
        case 1: Add(t, {Chance(50) ? "Float" : "Int", ")", "=", kNumber}); break;
        case 2: Add(t, {"Float", ")", "="}); VectorLiteral(t); break;
        case 3: Add(t, {"Vector", ")", "="}); VectorLiteral(t); break;
        // The first ")" closes the limits, the second the property head. The default stays a
        // number, as a vector after Range does not parse.
        case 4: Add(t, {"Range", "(", kNumber, ",", kNumber, ")", ")", "=", kNumber}); break;
        default:
        {
            static const char* const kDims[] = {"2D", "Rect", "3D", "Cube", "Any"};
            // The braces are written even when empty: a texture property without them, followed by
            // another property, is a syntax error.
            Add(t, {kDims[Pick(5)], ")", "=", kString, "{"});
            for (int i = Pick(3); i > 0; --i)
                switch (Pick(4))
                {
                    case 0: t.push_back(kDims[Pick(5)]); break;
                    case 1: Add(t, {"TexGen", "CubeReflect"}); break;
                    case 2: Add(t, {"Matrix", kReference}); break;
                    default: t.push_back("LightmapMode"); break;
                }
            t.push_back("}");
        }
    }
}

void ShaderLangGenerator::ShaderItem(Tokens& t, int depth)
{
    // Category is case 7, drawn only while depth is 0 or 1. Starting at 0, the first category gets
    // depth 1 and one inside it depth 2; there Pick(7) ends at 6, so categories nest at most two
    // deep.
    switch (Pick(depth < 2 ? 8 : 7))
    {
        case 0:
        case 1:
        case 2: SubShader(t); break;
        case 3: Add(t, {"Fallback", kString}); if (Chance(50)) Add(t, {",", kNumber}); break;
        case 4: Add(t, {"Fallback", "Off"}); break;
        case 5: Add(t, {"Dependency", kString, "=", kString}); break;
        case 6: Add(t, {"CustomEditor", kString}); break;
        default: Category(t, depth + 1); break;
    }
}

void ShaderLangGenerator::Category(Tokens& t, int depth)
{
    Add(t, {"Category", "{"});
    for (int i = Pick(3); i > 0; --i)
        StateCommand(t);
    // depth is passed on unchanged, because ShaderItem already added one for this level.
    for (int i = Pick(3); i > 0; --i)
        ShaderItem(t, depth);
    t.push_back("}");
}

void ShaderLangGenerator::SubShader(Tokens& t)
{
    Add(t, {"SubShader", "{"});
    // One to three groups, each ending in a pass. A subshader without a pass, or with state
    // commands after its last pass, is a syntax error.
    for (int groups = 1 + Pick(3); groups > 0; --groups)
    {
        for (int i = Pick(3); i > 0; --i)
            StateCommand(t);
        Pass(t);
    }
    t.push_back("}");
}

void ShaderLangGenerator::Tags(Tokens& t)
{
    Add(t, {"Tags", "{"});
    for (int i = Pick(3); i > 0; --i)
        if (Chance(50))
            Add(t, {kIdentifier, "=", kIdentifier});
        else
            Add(t, {"\"Queue\"", "=", "\"Transparent\""});
    t.push_back("}");
}

void ShaderLangGenerator::Pass(Tokens& t)
{
    // Cases 2 to 4 share default, so ordinary passes come up in 3 of 5 draws.
    switch (Pick(5))
    {
        case 0:
            Add(t, {"GrabPass", "{"});
            for (int i = Pick(3); i > 0; --i)
                switch (Pick(3))
                {
                    case 0: Tags(t); break;
                    case 1: Add(t, {"Name", kString}); break;
                    default: t.push_back(kString); break;
                }
            t.push_back("}");
            break;
        case 1: Add(t, {"UsePass", kString}); break;
        default:
            Add(t, {"Pass", "{"});
            for (int i = Pick(5); i > 0; --i)
                StateCommand(t);
            // Stages must follow the state commands: SetTexture [_A] Cull Off, for one, does not
            // parse.
            for (int i = Pick(3); i > 0; --i)
                TextureStage(t);
            t.push_back("}");
    }
}

void ShaderLangGenerator::Value(Tokens& t)
{
    t.push_back(Chance(50) ? kNumber : kReference);
}

void ShaderLangGenerator::Colour(Tokens& t)
{
    if (Chance(20))
    {
        t.push_back(kReference);
        return;
    }
    Add(t, {"("});
    Value(t);
    // The first component is already written, so 2 or 3 more make three or four. Each goes through
    // Value and can be a number or a reference independently of the others.
    for (int i = Chance(50) ? 3 : 2; i > 0; --i)
    {
        t.push_back(",");
        Value(t);
    }
    t.push_back(")");
}

void ShaderLangGenerator::StateCommand(Tokens& t)
{
    // Returns one of the words with a single draw. The list must not be empty, as Pick(0) would
    // take a remainder by zero. The returned pointer outlives the list because the words are
    // string literals. Several calls inside one braced list run from left to right, so the order
    // of draws is fixed.
    auto pick = [&](std::initializer_list<const char*> words) { return words.begin()[Pick(int(words.size()))]; };
    // Values 20 to 25 fall to default, so a program comes up in 6 of 26 draws. Category, SubShader
    // and Pass call this method, so programs also appear outside passes.
    switch (Pick(26))
    {
        case 0: Add(t, {"LOD", kNumber}); break;
        case 1: Add(t, {"Name", kString}); break;
        case 2: Tags(t); break;
        case 3:
            Add(t, {"BindChannels", "{"});
            for (int i = 1 + Pick(2); i > 0; --i)
                Add(t, {"Bind", "\"vertex\"", ",", pick({"Vertex", "Color", "TexCoord3", "ATTR15"})});
            t.push_back("}");
            break;
        case 4:
            Add(t, {"Material", "{"});
            for (int i = Pick(3); i > 0; --i)
            {
                const char* command = pick({"Ambient", "Diffuse", "Specular", "Emission", "Shininess"});
                t.push_back(command);
                // Shininess takes one value, the others a colour. The std::string makes this a
                // comparison of text; two const char* would be compared by address.
                if (std::string(command) == "Shininess")
                    Value(t);
                else
                    Colour(t);
            }
            t.push_back("}");
            break;
        case 5:
            Add(t, {"Fog", "{"});
            for (int i = Pick(3); i > 0; --i)
                switch (Pick(4))
                {
                    case 0: t.push_back("Color"); Colour(t); break;
                    case 1: Add(t, {"Mode", pick({"Off", "Linear", "Exp", "Exp2", "Global"})}); break;
                    case 2: t.push_back("Density"); Value(t); break;
                    default: t.push_back("Range"); Value(t); t.push_back(","); Value(t); break;
                }
            t.push_back("}");
            break;
        case 6: t.push_back("Color"); Colour(t); break;
        case 7: Add(t, {pick({"Lighting", "SeparateSpecular"}), pick({"On", "Off"})}); break;
        case 8: Add(t, {pick({"AlphaToMask", "ZWrite"}), pick({"On", "Off", kReference})}); break;
        case 9: Add(t, {"ZTest", pick({"Less", "Always", kReference, "On", "Off"})}); break;
        case 10:
            switch (Pick(3))
            {
                case 0: Add(t, {"AlphaTest", pick({"Greater", kReference})}); Value(t); break;
                case 1: Add(t, {"AlphaTest", "On"}); Value(t); break;
                default: Add(t, {"AlphaTest", "Off"}); break;
            }
            break;
        case 11: Add(t, {"Cull", pick({"Front", "Back", kReference, "Off"})}); break;
        case 12: Add(t, {"ColorMask", pick({"RGB", "A", "rgba", kReference, "Off"})}); break;
        // ColorMaterial must remain a token of its own: MutatedTextsFail compares tokens with that
        // word to avoid inserting right behind it.
        case 13: Add(t, {"ColorMaterial", pick({"Emission", "AmbientAndDiffuse"})}); break;
        case 14:
            Add(t, {"Blend", pick({"SrcAlpha", "One", kReference}), pick({"OneMinusSrcAlpha", "ConstantColor", kReference})});
            if (Chance(40))
                Add(t, {",", pick({"Zero", kReference}), pick({"DstColor", "One"})});
            break;
        case 15: Add(t, {"Blend", "Off"}); break;
        case 16:
            Add(t, {"BlendOp", pick({"Add", "LogicalXor", kReference})});
            if (Chance(40))
                Add(t, {",", pick({"Max", kReference})});
            break;
        case 17:
            Add(t, {"Stencil", "{"});
            for (int i = Pick(4); i > 0; --i)
                switch (Pick(3))
                {
                    case 0: t.push_back(pick({"Ref", "ReadMask", "WriteMask"})); Value(t); break;
                    case 1: Add(t, {pick({"Comp", "CompFront", "CompBack"}), pick({"Always", "NotEqual", kReference})}); break;
                    default: Add(t, {pick({"Pass", "Fail", "ZFailBack"}), pick({"Keep", "Zero", "IncrWrap", kReference})}); break;
                }
            t.push_back("}");
            break;
        case 18: t.push_back("Offset"); Value(t); t.push_back(","); Value(t); break;
        case 19: Add(t, {"GpuProgramID", kNumber}); break;
        default: Program(t); break;
    }
}

void ShaderLangGenerator::Operand(Tokens& t)
{
    // Texture Alpha and Primary Alpha are single tokens, so Join never puts a line break or
    // comment between their words.
    static const char* const kSources[] = {"Previous", "Texture", "Constant", "Primary", "Texture Alpha", "Primary Alpha"};
    if (Chance(20))
        Add(t, {"One", "-"});
    t.push_back(kSources[Pick(6)]);
}

void ShaderLangGenerator::Combiner(Tokens& t)
{
    Operand(t);
    // The forms for operands a, b and c are: a alone, a * b, a op b, a * b + c, a * b + - c and a
    // * b - c. The sign pair is two tokens, so a separator can fall between them.
    switch (Pick(6))
    {
        case 0: break;
        case 1: t.push_back("*"); Operand(t); break;
        case 2:
            switch (Pick(6))
            {
                case 0: t.push_back("+"); break;
                case 1: Add(t, {"+", "-"}); break;
                case 2: t.push_back("-"); break;
                case 3: t.push_back("Dot3"); break;
                case 4: t.push_back("Dot3RGBA"); break;
                default: Add(t, {"Lerp", "(", "Texture", ")"}); break;
            }
            Operand(t);
            break;
        case 3: t.push_back("*"); Operand(t); t.push_back("+"); Operand(t); break;
        case 4: t.push_back("*"); Operand(t); Add(t, {"+", "-"}); Operand(t); break;
        default: t.push_back("*"); Operand(t); t.push_back("-"); Operand(t); break;
    }
    if (Chance(30))
        t.push_back(Chance(50) ? "Double" : "Quad");
}

void ShaderLangGenerator::TextureStage(Tokens& t)
{
    Add(t, {"SetTexture", kReference});
    if (Chance(30))
        return;
    t.push_back("{");
    for (int i = Pick(3); i > 0; --i)
        switch (Pick(3))
        {
            case 0: t.push_back("ConstantColor"); Colour(t); break;
            case 1:
                t.push_back("Combine");
                Combiner(t);
                if (Chance(40))
                {
                    t.push_back(",");
                    Combiner(t);
                }
                break;
            default: Add(t, {"Matrix", kReference}); break;
        }
    t.push_back("}");
}

void ShaderLangGenerator::Program(Tokens& t)
{
    static const char* const kTypes[] = {"\"vp\"", "\"fp\"", "\"gp\"", "\"hp\"", "\"dp\""};
    Add(t, {"Program", kTypes[Pick(5)], "{"});
    // Two programs of one type can end up in the same pass. The parser reports that as an error
    // but still returns a tree, and a tree is what DerivedTextsParse asks for.
    for (int i = Pick(3); i > 0; --i)
        SubProgram(t);
    t.push_back("}");
}

void ShaderLangGenerator::SubProgram(Tokens& t)
{
    t.push_back("SubProgram");
    // The blank in "gles " is part of the name. With renderer code 8, which the grammar tests use,
    // such a subprogram is kept and one named gles3 is dropped, so both paths are run.
    if (Chance(70))
        t.push_back(Chance(50) ? "\"gles \"" : "\"gles3\"");
    t.push_back("{");
    // Bind lines only before the first SetTexture: the stage state does not know channel names.
    for (int i = Pick(2); i > 0; --i)
        Add(t, {"Bind", "\"vertex\"", "Vertex"});
    for (int i = Pick(5); i > 0; --i)
        switch (Pick(13))
        {
            case 0: t.push_back(kString); break;
            case 1: Add(t, {Chance(50) ? "Float" : "Int", kNumber, kReference}); break;
            // Vector and Matrix may omit their last number, and the parser tests then expect 4.
            // VectorInt and VectorBool are written with it each time.
            case 2: Add(t, {"Vector", kNumber, kReference}); if (Chance(50)) t.push_back(kNumber); break;
            case 3: Add(t, {"ScalarInt", kNumber, kReference}); break;
            case 4: Add(t, {"VectorInt", kNumber, kReference, kNumber}); break;
            case 5: Add(t, {"ScalarBool", kNumber, kReference}); break;
            case 6: Add(t, {"VectorBool", kNumber, kReference, kNumber}); break;
            case 7: Add(t, {"Matrix", kNumber, kReference}); if (Chance(50)) t.push_back(kNumber); break;
            case 8:
                switch (Pick(3))
                {
                    case 0: Add(t, {"SetTexture", kNumber, kReference, "2D", kNumber}); break;
                    case 1: Add(t, {"SetTexture", kNumber, kReference, "Cube"}); break;
                    default: Add(t, {"SetTexture", kReference, "3D"}); break;
                }
                break;
            case 9:
                Add(t, {"Keywords", "{"});
                for (int k = Pick(3); k > 0; --k)
                    t.push_back("\"GEN_KEYWORD\"");
                t.push_back("}");
                break;
            case 10: Add(t, {"ConstBuffer", kString, kNumber}); break;
            case 11: Add(t, {"BindCB", kString, kNumber}); break;
            default: Add(t, {"SetBuffer", kNumber, kReference}); break;
        }
    t.push_back("}");
}
}
