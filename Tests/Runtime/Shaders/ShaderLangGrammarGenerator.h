#pragma once
// Random ShaderLang texts derived from the language's production table, for the parser tests and
// the fuzzer's seeds. Texts are token lists so that they can be mutated at token boundaries.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace ShaderLangTest
{
class ShaderLangGenerator
{
public:
    explicit ShaderLangGenerator(uint32_t seed) : m_Random(seed) {}

    std::vector<std::string> Shader();
    // Tokens joined by blanks, line breaks and comments chosen at random.
    std::string Join(const std::vector<std::string>& tokens);

private:
    typedef std::vector<std::string> Tokens;
    int Pick(int n) { return int(m_Random() % uint32_t(n)); }
    bool Chance(int percent) { return Pick(100) < percent; }
    void Add(Tokens& t, std::initializer_list<const char*> words);

    void Properties(Tokens& t);
    void Property(Tokens& t);
    void VectorLiteral(Tokens& t);
    void ShaderItem(Tokens& t, int depth);
    void Category(Tokens& t, int depth);
    void SubShader(Tokens& t);
    void Pass(Tokens& t);
    void Tags(Tokens& t);
    void StateCommand(Tokens& t);
    void TextureStage(Tokens& t);
    void Combiner(Tokens& t);
    void Operand(Tokens& t);
    void Program(Tokens& t);
    void SubProgram(Tokens& t);
    void Value(Tokens& t);
    void Colour(Tokens& t);

    std::mt19937 m_Random;
};
}
