/*
 * Stands in for the fixed-function pipeline on OpenGL ES by writing GLSL for the current lighting,
 * fog, texture and alpha-test state. BuildFixedFunctionKey condenses that state into a key, and
 * the two generators turn a key into vertex and fragment text. The three orderings decide which
 * keys count as equal for a program, a vertex text or a fragment text. FixedFunctionProgramGLES
 * links two compiled shaders, and its Apply feeds them the built-in values. The texts meet in
 * their varyings, so a change to those in one generator must be made in the other.
 */
#include "Runtime/GfxDevice/GLES/FixedFunctionGLES.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/UniformBufferSetGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <cstdio>
#include <cstring>

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// unitFlags holds two bits per unit, the even one for a texture matrix and the odd one for
// projection. Unit 1 with both gives bits 2 and 3, 0xC.
bool UsesMatrix(const FixedFunctionStateGLES& key, int j)
{
    return (key.unitFlags >> (2 * j)) & 1;
}
bool IsProjected(const FixedFunctionStateGLES& key, int j)
{
    return (key.unitFlags >> (2 * j + 1)) & 1;
}
bool IsCube(const FixedFunctionStateGLES& key, int j)
{
    return (key.cubeUnits >> j) & 1;
}
// A cube unit always reads its texture matrix, so it is declared for cube units as well.
bool DeclaresMatrix(const FixedFunctionStateGLES& key, int j)
{
    return UsesMatrix(key, j) || IsCube(key, j);
}

std::string Num(int v)
{
    return std::to_string(v);
}

const char* TexMatrix(int j)
{
    static const char* const kNames[] = {"glstate_matrix_texture0", "glstate_matrix_texture1", "glstate_matrix_texture2",
                                         "glstate_matrix_texture3", "glstate_matrix_texture4", "glstate_matrix_texture5",
                                         "glstate_matrix_texture6", "glstate_matrix_texture7"};
    return kNames[j];
}

// Orders by the arrays' bytes, then the scalar fields. Any strict order serves the caches; the
// arrays are compared as bytes because a tuple of array references would compare their addresses.
template <class... Scalars>
int CompareFields(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b, bool combiners, bool texGen, Scalars... scalars)
{
    // A comparer that skips a group treats keys differing only there as equal, which is how one
    // shader text comes to serve several keys.
    if (combiners)
    {
        if (int c = std::memcmp(a.colorCombiners, b.colorCombiners, sizeof(a.colorCombiners)))
            return c;
        if (int c = std::memcmp(a.alphaCombiners, b.alphaCombiners, sizeof(a.alphaCombiners)))
            return c;
    }
    if (texGen)
        if (int c = std::memcmp(a.texGenModes, b.texGenModes, sizeof(a.texGenModes)))
            return c;
    int result = 0;
    ((result == 0 ? result = (a.*scalars < b.*scalars ? -1 : b.*scalars < a.*scalars ? 1 : 0) : 0), ...);
    return result;
}
} // namespace

bool FixedFunctionProgramLess::operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const
{
    typedef FixedFunctionStateGLES K;
    return CompareFields(a, b, true, true, &K::lightTypes, &K::unitFlags, &K::cubeUnits, &K::unitCount, &K::lightCount, &K::fogMode,
                         &K::alphaFunc, &K::flags) < 0;
}
bool FixedFunctionVertexLess::operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const
{
    typedef FixedFunctionStateGLES K;
    // Combiners and alphaFunc are left out because the vertex text does not read them. A field
    // newly read by GenerateFixedFunctionVertexText must be added here, or keys that need
    // different texts would share one.
    return CompareFields(a, b, false, true, &K::lightTypes, &K::unitFlags, &K::cubeUnits, &K::unitCount, &K::lightCount, &K::fogMode,
                         &K::flags) < 0;
}
bool FixedFunctionFragmentLess::operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const
{
    typedef FixedFunctionStateGLES K;
    // Lights, unitFlags and flags do not reach the fragment text. The same rule holds for fields
    // that its generator starts to read.
    return CompareFields(a, b, true, true, &K::cubeUnits, &K::unitCount, &K::fogMode, &K::alphaFunc) < 0;
}

void InitTextureUnitState(TextureUnitStateGLES& u)
{
    std::memcpy(u.matrix, kIdentity, sizeof(u.matrix));
    for (float& c : u.color)
        c = -1.0f;
    u.glName = static_cast<unsigned int>(-1);
    u.dimension = 0;
    u.texGen = -1;
    // This must agree with the matrix set above, since BuildFixedFunctionKey looks at the flag and
    // not at the sixteen numbers.
    u.identityMatrix = true;
    u.projected = false;
    u.usesPlanarTexGen = false;
    u.usesNormalTexGen = false;
    u.colorCombiner = 0xFFFFFFFFu;
    u.alphaCombiner = 0xFFFFFFFFu;
}

void SetTexGenMode(TextureUnitStateGLES& u, int mode)
{
    // Modes outside 1 to 5 clear both flags. The generated text singles out two modes: 2 divides
    // by w per pixel, and 4 reflects the eye vector for a cube unit.
    u.texGen = mode;
    u.usesPlanarTexGen = mode == 2 || mode == 3;
    u.usesNormalTexGen = mode == 1 || mode == 4 || mode == 5;
}

void BuildFixedFunctionKey(const FixedFunctionInputGLES& in, int fogMode, FixedFunctionStateGLES& key)
{
    // Filling the whole key first gives the slots of unused units and lights one fixed value, so
    // leftovers from an earlier state cannot make equal states compare unequal.
    std::memset(&key, 0xFF, sizeof(key));
    std::memset(key.texGenModes, 0, sizeof(key.texGenModes));
    key.unitFlags = 0;
    key.cubeUnits = 0;
    const int units = in.unitCount < 0 ? 0 : in.unitCount > 8 ? 8 : in.unitCount;
    key.unitCount = uint8_t(units);
    for (int j = 0; j < units; ++j)
    {
        const TextureUnitStateGLES& u = in.units[j];
        key.colorCombiners[j] = u.colorCombiner;
        key.alphaCombiners[j] = u.alphaCombiner;
        key.texGenModes[j] = u.texGen;
        // Texture generation forces a matrix even when it is the identity, because the mode 2
        // branch of the vertex text reads the matrix without asking whether it was declared.
        if (!u.identityMatrix || u.texGen > 0)
            key.unitFlags |= 1u << (2 * j);
        if (u.projected)
            key.unitFlags |= 1u << (2 * j + 1);
        if (u.dimension == 4)
            key.cubeUnits |= uint8_t(1u << j);
    }

    uint8_t flags = 0;
    // With lighting off the count is 0, whatever lightCount says, so light settings that have no
    // effect do not multiply the keys.
    const int lights = in.lighting ? (in.lightCount < 0 ? 0 : in.lightCount) : 0;
    key.lightCount = uint8_t(lights > 255 ? 255 : lights);
    bool allDirectional = true;
    if (in.lighting && lights > 0)
    {
        for (int j = 0; j < lights && j < 8; ++j)
        {
            const uint32_t type = uint32_t(in.lightTypes[j]) & 0xF;
            // Four bits per light, light 0 lowest: types 1, 2 and 0 leave 0x021 in the low twelve
            // bits. Lights past the count keep the filler 0xF, which matches no case in the vertex
            // text.
            key.lightTypes = (key.lightTypes & ~(0xFu << (4 * j))) | (type << (4 * j));
            allDirectional = allDirectional && type == 1;
        }
    }
    if (in.lighting)
        flags |= kFFLighting;
    if (in.specular)
        flags |= kFFSpecular;
    if (allDirectional)
        flags |= kFFAllDirectional;
    if (in.primitiveType == 5)
        flags |= kFFPoints;
    if (!in.vertexColors)
        flags |= kFFNoVertexColor;
    if (in.colorMaterial == 2)
        flags |= kFFColorMaterialAmbientDiffuse;
    else if (in.colorMaterial == 1)
        flags |= kFFColorMaterialEmission;
    // 255 is the invalidated cache's marker: no pass has chosen a mode since, so there is none.
    else if (in.colorMaterial != 0 && in.colorMaterial != 255)
        ErrorString("Unsupported color material mode");
    key.flags = flags;
    key.fogMode = uint8_t(fogMode < 0 ? 0 : fogMode & 0xFF);
    const int func = in.alphaFunc;
    // Codes 0, 8 and 255 become 0, and so does any code when supportsAlphaTestQCOM is set, which
    // leaves no test in the fragment text. States that need the same text thus share a key.
    key.alphaFunc = g_GraphicsCaps.supportsAlphaTestQCOM || func == 0 || func == 8 || func == 255 ? 0 : uint8_t(func);
}

std::string GenerateFixedFunctionVertexText(const FixedFunctionStateGLES& key, int version)
{
    const bool v300 = version == 300;
    // Uniform blocks exist only in "#version 300 es" texts: a version 200 text (which a device on an
    // ES 3 context may still ask for) declares plain uniforms.
    const bool es3 = g_GraphicsCaps.usesES3ShadingLanguage && v300;
    const char* VARYING = v300 ? "out " : "varying ";
    const char* ATTRIBUTE = v300 ? "in " : "attribute ";
    // Members of a uniform block need no uniform keyword of their own; it stands on the line that
    // opens the block.
    const char* DECL = es3 ? " " : "uniform ";
    const int units = key.unitCount > 8 ? 8 : key.unitCount;
    const bool lighting = key.flags & kFFLighting;
    // The eye-space position costs a matrix and a multiplication, so it is written only for a
    // light that is not directional or for texture generation mode 4.
    bool needEye = lighting && key.lightCount > 0 && !(key.flags & kFFAllDirectional);
    bool anyMatrix = false;
    for (int j = 0; j < units; ++j)
    {
        needEye = needEye || key.texGenModes[j] == 4;
        anyMatrix = anyMatrix || DeclaresMatrix(key, j);
    }

    std::string s;
    s.reserve(4096);
    if (v300)
        s += "#version 300 es\n";
    if (es3)
        s += "uniform _ffTransform {\n";
    s += std::string("    ") + DECL + "highp mat4 glstate_matrix_mvp;\n";
    if (needEye)
        s += std::string("    ") + DECL + "highp mat4 glstate_matrix_modelview0;\n";
    if (es3)
        s += "};\n";
    s += std::string(ATTRIBUTE) + "highp vec4 _glesVertex;\n";
    s += std::string(ATTRIBUTE) + "mediump vec3 _glesNormal;\n";
    if (key.flags & kFFNoVertexColor)
        s += "uniform lowp vec4 _glesFFColor;\n";
    else
        s += std::string(ATTRIBUTE) + "lowp vec4 _glesColor;\n";
    s += std::string(VARYING) + "lowp vec4 v_color;\n";
    if (key.fogMode > 0)
    {
        s += "uniform highp vec4 _glesFogParams;\n";
        s += "uniform lowp vec4 _glesFogColor;\n";
        s += std::string(VARYING) + "lowp vec4 _glesFogColorPreMul;\n";
        s += std::string(VARYING) + "lowp vec4 _glesFogVar;\n";
    }
    for (int j = 0; j < units; ++j)
    {
        s += std::string(ATTRIBUTE) + (UsesMatrix(key, j) ? "highp" : "mediump") + " vec4 _glesMultiTexCoord" + Num(j) + ";\n";
        // This choice of type and name is repeated in the fragment generator, cube test first. The
        // two must match, or the varyings do not link.
        s += std::string(VARYING) +
             (IsCube(key, j) ? "highp vec3 v_texCoord" : key.texGenModes[j] == 2 ? "highp vec4 v_texGenObjCoord" : "mediump vec2 v_texCoord") +
             Num(j) + ";\n";
    }
    if (anyMatrix)
    {
        if (es3)
            s += "uniform _ffUVTransform {\n";
        for (int k = 0; k < units; ++k)
            if (DeclaresMatrix(key, k))
                s += std::string(DECL) + "highp mat4 " + TexMatrix(k) + ";\n";
        if (es3)
            s += "};\n";
    }

    // Colour material works by substitution: the text names vertexColor where the material's value
    // would stand. computeLighting takes a parameter of that name and main has a local, so the
    // same word resolves in both.
    const std::string EMISSION = (key.flags & kFFColorMaterialEmission) ? "vertexColor" : "_glesFrontMaterial.emission";
    const std::string DIFFUSE = (key.flags & kFFColorMaterialAmbientDiffuse) ? "vertexColor" : "_glesFrontMaterial.diffuse";
    const std::string AMBIENT = (key.flags & kFFColorMaterialAmbientDiffuse) ? "vertexColor" : "_glesFrontMaterial.ambient";
    if (lighting)
    {
        s += "struct LightModelParameters {\n    vec4 ambient;\n};\n";
        s += "struct MaterialParameters {\n    vec4 emission;\n    vec4 ambient;\n    vec4 diffuse;\n    vec4 specular;\n    float shininess;\n};\n";
        s += "uniform LightModelParameters _glesLightModel;\n";
        s += "uniform MaterialParameters _glesFrontMaterial;\n";
        if (key.lightCount > 0)
        {
            s += "struct LightSourceParameters {\n    vec4 diffuse;\n    vec4 position;\n    vec3 spotDirection;\n    vec4 atten;\n};\n";
            s += "uniform vec4 glstate_lightmodel_ambient;\n";
            for (int j = 0; j < 4; ++j)
            {
                s += "uniform vec4 varav_LightColor" + Num(j) + ";\n";
                s += "uniform vec4 varav_LightPosition" + Num(j) + ";\n";
                s += "uniform vec4 varav_SpotDirection" + Num(j) + ";\n";
                s += "uniform vec4 varav_LightAtten" + Num(j) + ";\n";
            }
            s += "uniform mat3 _glesNormalMatrix;\n";
            // Works on homogeneous points: with both w at 1 it is to minus from, and with to.w at
            // 0 it is to.xyz scaled by from.w, so no division is needed.
            s += "\nvec3 direction(vec4 from, vec4 to)\n{\n    return (to.xyz * from.w - from.xyz * to.w);\n}\n";
            s += "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 vertexColor)\n{\n";
            s += "    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n";
            s += "    vec3 color = NdotL * " + DIFFUSE + ".rgb * light.diffuse.rgb;\n";
            if (key.flags & kFFSpecular)
            {
                s += "    if (NdotL > 0.0)\n    {\n        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n";
                s += "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n";
                s += "        color += pow(HdotN, _glesFrontMaterial.shininess) * _glesFrontMaterial.specular.rgb * light.diffuse.rgb;\n";
                s += "    }\n";
            }
            s += "    return color;\n}\n";
            s += "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)\n{\n";
            s += "    vec3 dirToLight = light.position.xyz;\n";
            s += "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
            s += "\nvec3 computePointLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n{\n";
            s += "    vec3 dirToLight = direction(eyePosition, light.position);\n";
            s += "    float distSqr = dot(dirToLight, dirToLight);\n";
            // atten.z is the quadratic factor: 0.25 at distance 2 gives 1 / (1 + 0.25 * 4) = 0.5.
            // distSqr has to be taken before dirToLight is scaled to unit length.
            s += "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n";
            s += "    dirToLight *= inversesqrt(distSqr);\n";
            s += "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
            s += "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n{\n";
            s += "    vec3 dirToLight = direction(eyePosition, light.position);\n";
            s += "    float distSqr = dot(dirToLight, dirToLight);\n";
            s += "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n";
            s += "    dirToLight *= inversesqrt(distSqr);\n";
            s += "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n";
            // atten.x is the cosine at the outer edge and atten.y the reciprocal of the span
            // between the two cosines, as SetupVertexLight stores them. With 0.866 and 10, a rho
            // of 0.916 gives 0.5.
            s += "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n";
            s += "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n";
            s += "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
        }
    }

    s += "\nvoid main()\n{\n    gl_Position = glstate_matrix_mvp * _glesVertex;\n";
    // GLSL ES leaves the point size undefined unless the shader writes it, so point primitives
    // need this line.
    if (key.flags & kFFPoints)
        s += "    gl_PointSize = 1.0;\n";
    s += (key.flags & kFFNoVertexColor) ? "    vec4 vertexColor = _glesFFColor;\n" : "    vec4 vertexColor = _glesColor;\n";
    if (needEye)
        s += "    highp vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;\n";
    for (int j = 0; j < units; ++j)
    {
        const std::string n = Num(j);
        const std::string coord = " * _glesMultiTexCoord" + n;
        if (IsCube(key, j))
        {
            s += "    v_texCoord" + n + " = vec3(" + TexMatrix(j) + coord + ");\n";
            // v_texCoord first carries the transformed coordinate, is read back as the normal, and
            // is then overwritten with the eye vector reflected about it.
            if (key.texGenModes[j] == 4)
                s += "{\n    vec3 n = v_texCoord" + n + ".xyz;\n    v_texCoord" + n + " = reflect(eyePosition.xyz * eyePosition.w, n);\n}\n";
        }
        else if (key.texGenModes[j] == 2)
            s += "    v_texGenObjCoord" + n + " = (" + TexMatrix(j) + coord + ").xyzw;\n";
        else if (UsesMatrix(key, j))
        {
            // The name carries the unit number because these temporaries share main's scope. A
            // projected unit is divided by w here, per vertex, unlike mode 2, whose division waits
            // for the fragment text.
            s += "    vec4 tmpTexCoord" + n + " = (" + TexMatrix(j) + coord + ").xyzw;\n";
            s += "    v_texCoord" + n + " = tmpTexCoord" + n + (IsProjected(key, j) ? ".xy / tmpTexCoord" + n + ".w;\n" : ".xy;\n");
        }
        else
            s += "    v_texCoord" + n + " = _glesMultiTexCoord" + n + ".xy;\n";
    }
    // Mode 3 squares the scaled depth and mode 2 uses it as it is; both then share
    // exp2(-_patchFog). A factor of 1 means no fog, and a scaled depth of 1 leaves half of the
    // colour in either mode.
    if (key.fogMode == 3)
    {
        s += "    float _patchFog = _glesFogParams.x * gl_Position.z;\n";
        s += "    _patchFog = _patchFog * _patchFog;\n";
    }
    else if (key.fogMode == 2)
        s += "    float _patchFog = _glesFogParams.y * gl_Position.z;\n";
    if (key.fogMode == 2 || key.fogMode == 3)
        s += "    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
    else if (key.fogMode == 1)
        s += "    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
    // The alpha of _glesFogVar was set to 1, which makes the alpha of this product 0. Multiplying
    // by one and adding the other therefore fogs the colour and leaves alpha as it was for the
    // alpha test.
    if (key.fogMode >= 1 && key.fogMode <= 3)
        s += "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n";

    if (lighting)
    {
        s += "    vec3 color        = " + EMISSION + ".rgb + " + AMBIENT + ".rgb * _glesLightModel.ambient.rgb;\n";
        if (key.lightCount > 0)
        {
            s += "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);\n";
            const int lights = key.lightCount < 4 ? key.lightCount : 4;
            for (int j = 0; j < lights; ++j)
            {
                const std::string l = "light" + Num(j);
                s += "    LightSourceParameters " + l + ";\n";
                s += "    " + l + ".diffuse = varav_LightColor" + Num(j) + ";\n";
                s += "    " + l + ".position = varav_LightPosition" + Num(j) + ";\n";
                s += "    " + l + ".spotDirection = varav_SpotDirection" + Num(j) + ".xyz;\n";
                s += "    " + l + ".atten = varav_LightAtten" + Num(j) + ";\n";
                // Types 0 and 2 read eyePosition, which main declares because such a light keeps
                // kFFAllDirectional out of the key. Any other value besides 1 adds nothing to the
                // colour.
                switch ((key.lightTypes >> (4 * j)) & 0xF)
                {
                case 0: s += "    color += computeSpotLight(" + l + ", eyePosition, eyeNormal, vertexColor);\n"; break;
                case 1: s += "    color += computeDirLight(" + l + ", eyeNormal, vertexColor);\n"; break;
                case 2: s += "    color += computePointLight(" + l + ", eyePosition, eyeNormal, vertexColor);\n"; break;
                default: break;
                }
            }
        }
        s += "    float alpha = " + DIFFUSE + ".a;\n";
        s += "    v_color = vec4(color, alpha);\n";
    }
    else
        s += "    v_color = vertexColor;\n";
    s += "}\n";
    return s;
}

std::string GenerateFixedFunctionFragmentText(const FixedFunctionStateGLES& key, int version)
{
    const bool v300 = version == 300;
    const char* VARYING = v300 ? "in " : "varying ";
    const char* OUT = v300 ? "_glesFragColor" : "gl_FragColor";
    const int units = key.unitCount > 8 ? 8 : key.unitCount;
    const bool alphaTest = key.alphaFunc != 0 && key.alphaFunc != 8;

    std::string s;
    s.reserve(2048);
    if (v300)
        s += "#version 300 es\n";
    s += std::string(VARYING) + "lowp vec4 v_color;\n";
    if (alphaTest)
        s += "uniform lowp float _glesAlphaTestReference;\n";
    if (key.fogMode > 0)
    {
        s += std::string(VARYING) + "lowp vec4 _glesFogColorPreMul;\n";
        s += std::string(VARYING) + "lowp vec4 _glesFogVar;\n";
    }
    for (int j = 0; j < units; ++j)
    {
        const std::string n = Num(j);
        s += std::string(VARYING) +
             (IsCube(key, j) ? "highp vec3 v_texCoord" : key.texGenModes[j] == 2 ? "highp vec4 v_texGenObjCoord" : "mediump vec2 v_texCoord") + n + ";\n";
        s += (IsCube(key, j) ? "uniform samplerCube u_sampler" : "uniform sampler2D u_sampler") + n + ";\n";
        s += "uniform lowp vec4 _glesTextureEnvColor" + n + ";\n";
    }
    if (v300)
        s += "out lowp vec4 _glesFragColor;\n";
    s += "\nvoid main()\n{\n    lowp vec4 color = v_color;\n";
    for (int j = 0; j < units; ++j)
        if (!IsCube(key, j) && key.texGenModes[j] == 2)
        {
            // The divide happens per pixel because x / w is not linear across a triangle. The
            // result takes the name v_texCoord so that the sampling line below is the same for all
            // units.
            const std::string n = Num(j);
            s += "\thighp vec2 v_texCoord" + n + " = v_texGenObjCoord" + n + ".xy / v_texGenObjCoord" + n + ".w;\n";
        }
    for (int j = 0; j < units; ++j)
    {
        const std::string n = Num(j);
        const char* sample = v300 ? "texture" : IsCube(key, j) ? "textureCube" : "texture2D";
        s += "    {\n        /* Combiner " + n + " */\n";
        // A local named texture works even where texture() is the sampling function, since a GLSL
        // name comes into scope after its own initializer. The braces around each unit confine it.
        s += std::string("        lowp vec4 texture = ") + sample + "(u_sampler" + n + ", v_texCoord" + n + ");\n";
        // prev is a copy taken before the unit writes color. With separate colour and alpha lines,
        // the alpha line thus still reads the previous unit's result and not the RGB just written.
        s += std::string("        lowp vec4 prev = ") + (j == 0 ? "v_color" : "color") + ";\n";
        if (key.colorCombiners[j] != key.alphaCombiners[j])
        {
            WriteCombinerLine(s, j, key.colorCombiners[j], 1);
            WriteCombinerLine(s, j, key.alphaCombiners[j], 2);
        }
        else
            WriteCombinerLine(s, j, key.colorCombiners[j], 0);
        s += "    }\n";
    }
    if (key.fogMode == 0)
        s += std::string("    ") + OUT + " = color;\n";
    else
        s += std::string("    ") + OUT + " = color * _glesFogVar + _glesFogColorPreMul;\n";
    if (alphaTest)
    {
        // The table holds the opposite of the passing condition, since the text discards. Code 5
        // picks entry 3, "<=", so only alpha above the reference survives; code 1 discards without
        // a comparison.
        static const char* const kTests[] = {">=", "!=", ">", "<=", "==", "<"};
        if (key.alphaFunc == 1)
            s += "        discard;\n";
        else if (key.alphaFunc >= 2 && key.alphaFunc <= 7)
        {
            s += std::string("    if (color.a ") + kTests[key.alphaFunc - 2] + "_glesAlphaTestReference)\n";
            s += "        discard;\n";
        }
    }
    s += "}\n";
    return s;
}

// The source is put in parentheses and then swizzled, so inversion applies to the full vector
// first. Channel 1, modifier 3 and source 1 write (vec4(1.0) - texture).aaa. Modifiers 1 and 3
// read alpha, and 2 and 3 invert.
void WriteCombinerArgument(std::string& out, int unit, int channel, int modifier, int source)
{
    out += "(";
    if (modifier == 2 || modifier == 3)
        out += "vec4(1.0) - ";
    switch (source)
    {
    case 0: out += "prev"; break;
    case 1: out += "texture"; break;
    case 2: out += "_glesTextureEnvColor" + Num(unit); break;
    case 3: out += "v_color"; break;
    default:
        ConsolePrintf("Error: Unsupported combiner source %d\n", source);
        out += "vec4(1.0)";
        break;
    }
    out += ")";
    if (modifier >= 0 && modifier <= 3)
    {
        const bool alpha = modifier == 1 || modifier == 3;
        static const char* const kColor[] = {".rgba", ".rgb", ".a"};
        static const char* const kAlpha[] = {".aaaa", ".aaa", ".a"};
        out += (alpha ? kAlpha : kColor)[channel];
    }
}

// Turns one packed word into a GLSL assignment; channel 0 writes rgba, 1 rgb and 2 alpha. The low
// byte is the second argument, bits 16 to 23 the first, and the top byte the scale. Word
// 0x01010100 with channel 0 gives color = (texture).rgba * (prev).rgba;
void WriteCombinerLine(std::string& out, int unit, uint32_t word, int channel)
{
    const bool threeArguments = (word & 0x8000u) != 0;
    const int operation = int((word >> 8) & 0xFF);
    enum { kInterpolate = 100, kMultiplyAdd, kMultiplySubtract };
    int op = operation;
    if (threeArguments)
    {
        // Bit 15 turns the operation byte into a third argument: bits 13 and 14 choose the form,
        // 11 and 12 the modifier, 8 and 9 the source. Forms 0 and 2 both interpolate.
        const int function = int((word >> 13) & 3);
        if (function == 2)
            ErrorString("Combiner function not supported by OpenGLES, defaulting to LERP!");
        op = function == 1 ? kMultiplyAdd : function == 3 ? kMultiplySubtract : kInterpolate;
    }
    else if (operation == 6 || operation == 7)
    {
        // The dot products fill all four components from the colour word, so there the channel
        // widens to 0, and an alpha word of this kind writes nothing.
        if (channel == 2)
            return;
        channel = 0;
    }
    const int source1 = int((word >> 16) & 3), modifier1 = int((word >> 18) & 0x3F);
    const int source2 = int(word & 3), modifier2 = int((word >> 2) & 0x3F);
    // With the lowest bit forced on, a third modifier field of 0 becomes modifier 1, plain alpha,
    // and a field of 1 becomes 3, inverted alpha.
    const int source3 = int((word >> 8) & 3), modifier3 = int((((word >> 11) & 3) << 1) | 1);
    const int scale = int((word >> 24) & 0xFF);
    static const char* const kTargets[] = {"", ".rgb", ".a"};
    static const char* const kTypes[] = {"vec4", "vec3", "float"};
    const std::string type = kTypes[channel];
    auto arg = [&](int ch, int modifier, int source) {
        std::string a;
        WriteCombinerArgument(a, unit, ch, modifier, source);
        return a;
    };
    const std::string first = arg(channel, modifier1, source1);
    const std::string second = arg(channel, modifier2, source2);

    out += std::string("        color") + kTargets[channel] + " = ";
    switch (op)
    {
    case 0: out += first; break;
    case 1: out += first + " * " + second; break;
    case 2: out += "(" + first + " + " + second + ")"; break;
    case 3: out += "(" + first + " + " + second + " - " + type + "(0.5))"; break;
    case 4: out += "(" + first + " - " + second + ")"; break;
    case 6:
        // The arguments are written again as vec3, whatever the target, because the product is
        // over RGB. Two arguments of (1, 0.5, 0.5) give 4 * 0.25 = 1. Alpha comes from the first
        // argument here; operation 7 puts the dot product there too.
        out += type + "(vec3(4.0 * dot(" + arg(1, modifier1, source1) + " - vec3(0.5), " + arg(1, modifier2, source2) + " - vec3(0.5))), " +
               arg(2, modifier1, source1) + ")";
        break;
    case 7: out += type + "(4.0 * dot(" + arg(1, modifier1, source1) + " - vec3(0.5), " + arg(1, modifier2, source2) + " - vec3(0.5)))"; break;
    // mix takes the second argument first, so a third alpha of 1 yields the first argument.
    case kInterpolate: out += "mix(" + second + ", " + first + ", " + arg(2, modifier3, source3) + ")"; break;
    case kMultiplyAdd: out += "(" + first + " * " + arg(2, modifier3, source3) + " + " + second + ")"; break;
    case kMultiplySubtract: out += "(" + first + " * " + arg(2, modifier3, source3) + " - " + second + ")"; break;
    default:
        // Codes 5, 8 and 9 belong to the three-argument forms; as two-argument words they are
        // refused like any other unknown code.
        {
            char message[64];
            std::snprintf(message, sizeof(message), "Error: Unsupported combiner operation %d\n", operation);
            ErrorString(message);
        }
        out += type + "(1.0)";
        break;
    }
    // The sums above are bracketed so that this factor multiplies the whole result and not just
    // the last term.
    if (scale != 1)
        out += " * float(" + Num(scale) + ".0)";
    out += ";\n";
}

// The shader ids come from the caller and are not deleted here or in the destructor. On a failed
// link m_Program stays 0, and no uniforms are enumerated.
FixedFunctionProgramGLES::FixedFunctionProgramGLES(GLuint vertexShader, GLuint fragmentShader, int& currentProgram)
    : m_Program(0), m_VertexShader(vertexShader), m_FragmentShader(fragmentShader)
{
    GLDispatch& gl = *g_GL;
    static const char* const kAttributes[] = {"_glesVertex", "_glesColor", "_glesNormal", "_glesMultiTexCoord0",
                                              "_glesMultiTexCoord1", "_glesMultiTexCoord2", "_glesMultiTexCoord3", "_glesMultiTexCoord4",
                                              "_glesMultiTexCoord5", "_glesMultiTexCoord6", "_glesMultiTexCoord7"};
    const GLuint program = gl.CreateProgram();
    // Locations must be bound before LinkProgram, since the link fixes them. Position takes 0,
    // colour 1, normal 2 and texture unit j takes 3 + j, as far as the device has attributes.
    for (int location = 0; location < 11; ++location)
        if (location < g_GraphicsCaps.maxVertexAttributes)
            gl.BindAttribLocation(program, GLuint(location), kAttributes[location]);
    gl.AttachShader(program, vertexShader);
    gl.AttachShader(program, fragmentShader);
    gl.LinkProgram(program);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        PrintGlslInfoLog(program, 2, nullptr);
        gl.DeleteProgram(program);
        return;
    }
    m_Program = program;
    // Uniform1i writes to the program in use, so this one must be current before the samplers are
    // set below.
    UseGlProgram(currentProgram, program);
    EnumerateUniforms(program, m_Params, false);
    for (int i = 0; i < 8; ++i)
    {
        // Room for any int, which the sanitizer build's optimiser asks for.
        char name[24];
        std::snprintf(name, sizeof(name), "u_sampler%d", i);
        const GLint location = gl.GetUniformLocation(program, name);
        // u_sampler i is tied to texture unit i, a value the program object keeps once it is set.
        // Location -1 means that the linked program has no such sampler.
        if (location != -1)
            gl.Uniform1i(location, i);
    }
    for (const GpuProgramParameters::ConstantBuffer& cb : m_Params.GetConstantBuffers())
        GetGfxDevice().SetConstantBufferInfo(cb.name.index, cb.size);
    m_Params.PrepareForUse();
    m_Cache.Allocate(m_Params, -1, -1);
}

FixedFunctionProgramGLES::~FixedFunctionProgramGLES()
{
    if (m_Program != 0)
        g_GL->DeleteProgram(m_Program);
    m_Cache.Release();
}

void FixedFunctionProgramGLES::Apply(const BuiltinShaderParamValues& builtinValues, UniformBufferSetGLES* uniformBuffers, int& currentProgram)
{
    UseGlProgram(currentProgram, m_Program);
    if (g_GraphicsCaps.usesES3ShadingLanguage && uniformBuffers != nullptr)
        uniformBuffers->ResetBindings();
    const uint8_t* noStream = nullptr;
    // No value stream is passed, so builtinValues is the source of the uniforms. The program was
    // made current first because uniform calls act on the program in use.
    ApplyUniformValues(m_Cache, m_Params, &builtinValues, noStream);
}
