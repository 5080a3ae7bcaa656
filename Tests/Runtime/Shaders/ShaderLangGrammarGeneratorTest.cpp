#include "ShaderLangGrammarGenerator.h"

#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParse.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"

#include <gtest/gtest.h>

// The cases and their helpers sit in a namespace of their own, so the names pulled in here
// reach no other file compiled in the same batch.
namespace shader_lang_grammar_generator_cases
{
using namespace ShaderLangTest;

namespace
{
bool Parses(const std::string& text, ShaderErrors& errors)
{
    ShaderLang::ParserShader* tree = ParseShaderLang(text.data(), text.size(), 8, errors);
    const bool parsed = tree != nullptr;
    DestroyParserShader(tree);
    EXPECT_TRUE(GetParserStateStack().empty());
    return parsed;
}

std::string Error(const ShaderErrors& errors)
{
    return errors.IsEmpty() ? "" : errors.GetErrors().begin()->message;
}

TEST(ShaderLangGrammarGenerator, DerivedTextsParse)
{
    ShaderLangGenerator generator(20261216);
    for (int i = 0; i < 400; ++i)
    {
        const std::string text = generator.Join(generator.Shader());
        ShaderErrors errors;
        EXPECT_TRUE(Parses(text, errors)) << Error(errors) << "\n" << text;
    }
}

// Each mutation leaves a text outside the language: braces unbalanced, a character no rule
// takes, or a proper prefix of a shader.
TEST(ShaderLangGrammarGenerator, MutatedTextsFail)
{
    ShaderLangGenerator generator(7);
    std::mt19937 random(11);
    for (int i = 0; i < 400; ++i)
    {
        std::vector<std::string> tokens = generator.Shader();
        const int kind = i % 3;
        if (kind == 0)
        {
            std::vector<size_t> closers;
            for (size_t k = 0; k < tokens.size(); ++k)
                if (tokens[k] == "}")
                    closers.push_back(k);
            tokens.erase(tokens.begin() + long(closers[random() % closers.size()]));
        }
        else if (kind == 1)
        {
            // Not right after ColorMaterial, whose state skips every other character.
            size_t at = 1 + random() % (tokens.size() - 1);
            while (tokens[at - 1] == "ColorMaterial")
                at = 1 + random() % (tokens.size() - 1);
            tokens.insert(tokens.begin() + long(at), ";");
        }
        else
            tokens.resize(1 + random() % (tokens.size() - 1));
        const std::string text = generator.Join(tokens);
        ShaderErrors errors;
        EXPECT_FALSE(Parses(text, errors)) << text;
        EXPECT_TRUE(errors.HasErrors()) << text;
    }
}
}
}
