/*
 * Turns shader text or a parse tree into the shader that rendering reads. BuildRuntimeShader
 * parses, then BuildShaderFromParsed fills the default property sheet, builds the subshaders,
 * appends copies of the fallback's, drops those that can't run and ends with
 * RecomputeActiveSubShader. The order matters: the support test and vertex channels read the
 * default sheet, and the chosen subshaders are kept as indexes into the final list. Passes are
 * reference counted and can sit in subshaders of several shaders, while each subshader has one
 * owning shader. Resolving a UsePass, fallback or dependency name can start the build of another
 * shader.
 */
#include "Runtime/Shaders/RuntimeShader.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParse.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace ShaderLang
{
namespace
{
ShaderLookupHooks gLookupHooks = {};

int Tag(const char* name)
{
    return ShaderTagIDFromName(name);
}

// Compares the value without regard to case; an absent tag matches no value, so callers need no
// separate test for presence.
bool TagIs(const TagMap& tags, const char* name, const char* value)
{
    TagMap::const_iterator it = tags.find(Tag(name));
    return it != tags.end() && strcasecmp(ShaderTagNameFromID(it->second), value) == 0;
}

// An absent tag gives the fallback silently, while text that can't be parsed is logged and then
// gives the fallback too.
int QueueOf(const TagMap& tags, int fallback)
{
    TagMap::const_iterator it = tags.find(Tag("QUEUE"));
    if (it == tags.end())
        return fallback;
    const char* text = ShaderTagNameFromID(it->second);
    int queue;
    if (ParseRenderQueue(text, queue))
        return queue;
    ErrorString(std::string("Undefined Queue: '") + text + "'");
    return fallback;
}

// The runtime shader of a name, by the build's lookup mode; the name of the shader being built
// survives the lookup (which may build another shader).
Shader* LookupShader(const std::string& name, const ShaderList* shaders, int lookupMode, void* owningShader)
{
    // Taken as a copy, because GetParsingShaderName hands out the shared name itself and a nested
    // build would overwrite it. It is put back after the lookup so that later use of the name
    // refers to the outer shader.
    const std::string building = GetParsingShaderName();
    Shader* found = nullptr;
    if (lookupMode == kShaderLookupList)
    {
        if (shaders != nullptr)
            for (const NamedShader& s : *shaders)
                if (s.name == name)
                {
                    // The first entry wins when the list holds a name twice. In list mode the hook
                    // is not tried, so a name missing from the list is simply not found.
                    found = s.shader;
                    break;
                }
    }
    else if (gLookupHooks.findShader != nullptr)
        found = gLookupHooks.findShader(name, owningShader);
    GetParsingShaderName() = building;
    return found;
}

void AddDefaultProperty(PropertySheet& sheet, const ParserProperty& p)
{
    const FastPropertyName name = MakePropertyName(p.name.c_str());
    switch (p.type)
    {
    case kParserPropColor:
        // Colours are stored as plain vectors; this extra record is what lets IsColorProperty tell
        // the two apart.
        sheet.AddColorProperty(name);
        sheet.SetVectorComponents(name, p.defValue[0], p.defValue[1], p.defValue[2], p.defValue[3]);
        break;
    case kParserPropVector:
        sheet.SetVectorComponents(name, p.defValue[0], p.defValue[1], p.defValue[2], p.defValue[3]);
        break;
    case kParserPropFloat:
    case kParserPropRange:
        sheet.SetFloat(name, p.defValue[0]);
        break;
    case kParserPropTexture:
        // An empty matrix name is passed as null, so AddTexEnv can tell a texture without a matrix
        // from one with it.
        sheet.AddTexEnv(name, p.texDim, p.defTexture.c_str(), p.texMatrix.empty() ? nullptr : p.texMatrix.c_str(), p.texGenMode);
        break;
    default:
        break;
    }
}

// Returns null when a UsePass contributes no pass, and the caller then leaves the whole subshader
// out instead of running it incomplete. Each pass in the list holds one reference, either from its
// creation or from Retain, which the destructor gives back.
SubShader* BuildSubShader(const ParserSubShader& parsed, const ShaderList* shaders, int lookupMode, ShaderErrors& errors,
                          void* owningShader)
{
    SubShader* sub = VARAV_NEW(SubShader, kMemShader)();
    for (const ParserBasePass* item : parsed.passes)
    {
        if (item->type == kParserPassNormal)
        {
            sub->passes.push_back(Pass::CreateFromParsed(static_cast<const ParserPass&>(*item), errors));
            // Normal and reused passes count as valid here; a grab pass is added to the list
            // without being counted.
            ++sub->validPassCount;
        }
        else if (item->type == kParserPassGrab)
            sub->passes.push_back(Pass::CreateGrab(static_cast<const ParserGrabPass&>(*item)));
        else
        {
            // Kept as a string of any length: a long name from a bundle is only a name not found.
            const std::string& text = item->name;
            // The last slash separates the parts, because shader names can contain slashes
            // themselves: "Reflective/Diffuse/BASE" gives shader "Reflective/Diffuse" and pass
            // "BASE". A slash at position 0 would leave an empty shader name and is rejected.
            const size_t slash = text.rfind('/');
            int appended = 0;
            if (slash == std::string::npos || slash == 0)
                errors.Add("UsePass: unable to separate shader/passname part in '" + text + "'", -1, false);
            else if (Shader* used = LookupShader(text.substr(0, slash), shaders, lookupMode, owningShader))
            {
                const std::string passName = text.substr(slash + 1);
                // Passes are taken from the used shader's first subshader only, not its active
                // one. Names are compared with case, and every pass of that name is added.
                if (used->GetSubShaderCount() > 0)
                    for (Pass* pass : used->GetSubShader(0).passes)
                        if (pass->GetName() == passName)
                        {
                            // The pass now belongs to two lists; without this reference,
                            // destroying either shader would leave the other with a dangling
                            // pointer.
                            pass->Retain();
                            sub->passes.push_back(pass);
                            ++appended;
                        }
            }
            sub->validPassCount += appended;
            if (appended == 0)
            {
                // The destructor releases the passes gathered so far, including reused ones,
                // before the memory is freed.
                sub->~SubShader();
                LabelledFree(sub, kMemShader);
                return nullptr;
            }
        }
    }
    sub->tags = parsed.tags;
    sub->lod = parsed.lod;
    return sub;
}

void DestroySubShader(SubShader* sub)
{
    sub->~SubShader();
    LabelledFree(sub, kMemShader);
}
} // namespace

ShaderLookupHooks& GetShaderLookupHooks()
{
    return gLookupHooks;
}

// Returns false and leaves out untouched when the text names no queue. Names are matched as
// prefixes, and what follows must begin with a number: "Transparent-1" gives 3000 - 1 = 2999 and
// "geometry+100" gives 2100.
bool ParseRenderQueue(const char* text, int& out)
{
    static const struct
    {
        const char* name;
        int value;
    } kQueues[] = {{"BACKGROUND", kQueueBackground}, {"GEOMETRY", kQueueGeometry}, {"ALPHATEST", kQueueAlphaTest},
                   {"TRANSPARENT", kQueueTransparent}, {"OVERLAY", kQueueOverlay}};
    std::string upper(text);
    // Only the letters a to z are changed, so the result doesn't depend on the locale.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    for (const auto& q : kQueues)
    {
        const size_t n = std::strlen(q.name);
        if (upper.compare(0, n, q.name) != 0)
            continue;
        if (upper.size() == n)
        {
            out = q.value;
            return true;
        }
        const char* rest = upper.c_str() + n;
        char* end = nullptr;
        const long offset = std::strtol(rest, &end, 10);
        // When strtol consumes nothing, the rest was not a number, as in "GEOMETRYX", and the
        // entry doesn't match. Text after the digits is ignored.
        if (end != rest)
        {
            out = q.value + int(offset);
            return true;
        }
    }
    return false;
}

// The -1 values mean "none" for the shadow passes and "no queue of its own" for queue; Prepare
// replaces them.
SubShader::SubShader()
    : validPassCount(0), vertexChannels(0), lod(0), flags(0), hasForwardAdd(false), forwardAddNeedsShadows(false), castsShadows(true),
      shadowCasterPass(-1), shadowCollectorPass(-1), queue(-1)
{
}

SubShader::~SubShader()
{
    for (Pass* p : passes)
        p->Release();
}

// The copy takes its own reference to each pass, matching the release in its destructor, so it can
// outlive the fallback shader. Flags, queue and the forward-add fields are filled when the
// receiving shader runs Prepare.
SubShader* SubShader::CopyForFallback() const
{
    SubShader* copy = VARAV_NEW(SubShader, kMemShader)();
    copy->passes = passes;
    for (Pass* p : passes)
        p->Retain();
    copy->validPassCount = validPassCount;
    copy->tags = tags;
    copy->vertexChannels = vertexChannels;
    copy->lod = lod;
    copy->castsShadows = castsShadows;
    copy->shadowCasterPass = shadowCasterPass;
    copy->shadowCollectorPass = shadowCollectorPass;
    return copy;
}

// Stops at the first unsupported pass of another kind and returns false, by which time earlier
// passes may already have been removed. The subshader is then unfit for use, and
// BuildShaderFromParsed destroys it.
bool SubShader::RemoveUnsupportedPasses(const PropertySheet* defaults, const char* shaderName)
{
    // The index moves on only when a pass stays; after an erase the next pass has already slid
    // into position i.
    for (size_t i = 0; i < passes.size();)
    {
        Pass* pass = passes[i];
        if (pass->IsSupported(defaults, shaderName))
        {
            ++i;
            continue;
        }
        if (TagIs(pass->GetTags(), "LIGHTMODE", "SHADOWCASTER") || TagIs(pass->GetTags(), "LIGHTMODE", "SHADOWCOLLECTOR"))
        {
            --validPassCount;
            ++i;
        }
        else if (TagIs(pass->GetTags(), "LIGHTMODE", "VERTEXLMRGBM"))
        {
            pass->Release();
            passes.erase(passes.begin() + std::ptrdiff_t(i));
            --validPassCount;
        }
        else
            return false;
    }
    return true;
}

// Derives the path flags, shadow pass indexes and queue from the passes and tags. It must run
// after the pass list is final, since the shadow passes are stored as indexes, and it can be run
// again because it resets what it accumulates.
void SubShader::Prepare()
{
    flags = 0;
    forwardAddNeedsShadows = false;
    hasForwardAdd = false;
    bool hasAlways = false;
    const int shadowSupport = Tag("SHADOWSUPPORT");
    for (Pass* pass : passes)
    {
        switch (pass->GetLightMode())
        {
        case kLightModeVertex: flags |= kRenderPathVertexLit; break;
        case kLightModeVertexLM:
        case kLightModeVertexLMRGBM: flags |= kRenderPathVertexLitLightmapped; break;
        case kLightModePrepassBase:
        case kLightModePrepassFinal: flags |= kRenderPathDeferred; break;
        case kLightModeForwardBase: flags |= kRenderPathForward; break;
        case kLightModeForwardAdd:
            // A forward-add pass sets no path flag: it only adds to a base pass, so on its own it
            // doesn't make the subshader serve the forward path.
            hasForwardAdd = true;
            if (pass->GetState().UsesShadowKeywords() || pass->GetTag(shadowSupport) != -1)
                forwardAddNeedsShadows = true;
            break;
        case kLightModeAlways: hasAlways = true; break;
        default: break;
        }
    }
    // Passes marked as always drawn decide the paths only when no other pass did. Such a subshader
    // gets 1 | 4 = 5, vertex-lit and forward; one that also has a vertex pass keeps just 1.
    if (flags == 0 && hasAlways)
        flags = kRenderPathVertexLit | kRenderPathForward;
    shadowCasterPass = FindPassWithLightMode(kLightModeShadowCaster);
    shadowCollectorPass = FindPassWithLightMode(kLightModeShadowCollector);
    if (TagIs(tags, "ForceNoShadowCasting", "true"))
        castsShadows = false;
    queue = QueueOf(tags, -1);
}

// The channels are the union over all passes, so geometry prepared for this mask suits whichever
// pass is drawn.
void SubShader::RecomputeVertexChannels(const PropertySheet* defaults)
{
    vertexChannels = 0;
    for (Pass* pass : passes)
        vertexChannels |= pass->GetVertexChannels(defaults);
}

int SubShader::FindPassWithLightMode(int lightMode) const
{
    for (size_t i = 0; i < passes.size(); ++i)
        if (TagIs(passes[i]->GetTags(), "LIGHTMODE", GetLightModeName(lightMode)))
            return int(i);
    return -1;
}

int SubShader::GetTag(int tagName) const
{
    TagMap::const_iterator it = tags.find(tagName);
    return it != tags.end() ? it->second : -1;
}

Shader::Shader() : activeSubShader(0), queue(kQueueGeometry), maximumLOD(-1), ignoreProjector(false), defaultProperties(nullptr)
{
    for (int& b : bestSubShader)
        b = -1;
}

Shader::~Shader()
{
    if (defaultProperties != nullptr)
        defaultProperties->Release();
    for (SubShader* sub : subShaders)
        DestroySubShader(sub);
}

// With onlyActive false, the first subshader that has the tag decides, even if it is not the
// active one. The empty check comes first because GetActiveSubShader indexes the list without a
// test.
int Shader::GetTagValue(int tagName, bool onlyActive) const
{
    if (subShaders.empty())
        return -1;
    if (onlyActive)
        return GetActiveSubShader().GetTag(tagName);
    for (SubShader* sub : subShaders)
    {
        const int value = sub->GetTag(tagName);
        if (value != -1)
            return value;
    }
    return -1;
}

int Shader::FindSubShaderWithTag(int tagName, int tagValue) const
{
    for (size_t i = 0; i < subShaders.size(); ++i)
    {
        TagMap::const_iterator it = subShaders[i]->tags.find(tagName);
        if (it != subShaders[i]->tags.end() && it->second == tagValue)
            return int(i);
    }
    return -1;
}

// The index is not checked. A subshader without a usable queue tag takes the shader's queue, which
// comes from the active subshader.
int Shader::GetSubShaderQueue(int index) const
{
    const int own = subShaders[index]->queue;
    return own != -1 ? own : queue;
}

const std::string* Shader::GetDependencyShaderName(const std::string& dependencyName) const
{
    for (const auto& d : dependencies)
        if (d.first == dependencyName)
            return &d.second;
    return nullptr;
}

PropertySheet* Shader::CreatePropertySheet() const
{
    return defaultProperties != nullptr ? VARAV_NEW(PropertySheet, kMemShader)(*defaultProperties) : VARAV_NEW(PropertySheet, kMemShader)();
}

// A value of -1 means that the global limit applies. Since an unchanged value returns early, a
// change of the global limit takes effect only through RecomputeActiveSubShader.
void Shader::SetMaximumLOD(int lod)
{
    if (lod == maximumLOD)
        return;
    maximumLOD = lod;
    RecomputeActiveSubShader();
}

// Prepares every subshader first, because the choice below reads their flags. Must run again
// whenever the list or a LOD limit changes.
void Shader::RecomputeActiveSubShader()
{
    for (SubShader* sub : subShaders)
        sub->Prepare();
    const int maxLOD = maximumLOD == -1 ? GlobalMaximumShaderLOD : maximumLOD;
    int active = -1;
    for (int slot = 0; slot < kRenderPathSlotCount; ++slot)
    {
        bestSubShader[slot] = -1;
        for (size_t i = 0; i < subShaders.size(); ++i)
        {
            if (subShaders[i]->lod > maxLOD)
                continue;
            // The active subshader is the first within the limit, whatever paths it serves. With
            // LODs 600, 300, 200 and a limit of 400, index 1 becomes active.
            if (active == -1)
                active = int(i);
            if (subShaders[i]->flags & (1 << slot))
            {
                bestSubShader[slot] = int(i);
                break;
            }
        }
    }
    // A later subshader never serves a path that an earlier one already serves more cheaply.
    for (int slot : {0, 2, 3})
    {
        if (bestSubShader[slot] == -1)
            continue;
        for (int lower = 0; lower < slot; ++lower)
            if (bestSubShader[lower] != -1 && bestSubShader[lower] < bestSubShader[slot])
            {
                bestSubShader[slot] = -1;
                break;
            }
    }
    // Index 0 stands in when every LOD exceeds the limit, so GetActiveSubShader stays valid while
    // the list is not empty.
    activeSubShader = active == -1 ? 0 : active;
    queue = kQueueGeometry;
    ignoreProjector = false;
    if (!subShaders.empty())
    {
        queue = QueueOf(GetActiveSubShader().tags, kQueueGeometry);
        ignoreProjector = TagIs(GetActiveSubShader().tags, "IGNOREPROJECTOR", "true");
    }
}

void Shader::ReleaseDeviceResources()
{
    // Passes can be shared, so this also reaches passes that other shaders draw with.
    for (SubShader* sub : subShaders)
        for (Pass* pass : sub->passes)
            pass->ReleaseDeviceResources();
}

void Shader::EnsureDeviceStatesForAllPasses(uint32_t key, const PropertySheet* sheet)
{
    for (SubShader* sub : subShaders)
        for (int i = 0; i < sub->validPassCount && i < int(sub->passes.size()); ++i)
            if (sub->passes[size_t(i)]->GetKind() == kPassNormal)
                sub->passes[size_t(i)]->GetState().EnsureDeviceStates(key, sheet);
}

Shader* BuildShaderFromParsed(const ParserShader& parsed, const ShaderList* shaders, int lookupMode, ShaderErrors& errors,
                              void* owningShader)
{
    Shader* shader = VARAV_NEW(Shader, kMemShader)();
    const std::string& name = parsed.name;
    // A shader naming itself gets an error and an empty fallbackName, which keeps the lookup below
    // from asking for the shader that is still being built.
    if (!parsed.fallback.empty() && parsed.fallback == name)
        errors.Add("can't fallback to the same shader name '" + name + "'", 0, true);
    else
        shader->fallbackName = parsed.fallback;
    shader->customEditorName = parsed.customEditor;
    shader->dependencies = parsed.dependencies;

    shader->defaultProperties = VARAV_NEW(PropertySheet, kMemShader)();
    for (const ParserProperty& p : parsed.properties)
        AddDefaultProperty(*shader->defaultProperties, p);

    for (const ParserSubShader* p : parsed.subShaders)
        if (SubShader* sub = BuildSubShader(*p, shaders, lookupMode, errors, owningShader))
            shader->subShaders.push_back(sub);

    if (!shader->fallbackName.empty())
    {
        Shader* fallback = LookupShader(shader->fallbackName, shaders, lookupMode, owningShader);
        // A missing fallback or dependency is only printed; the build goes on with the shader's
        // own subshaders.
        if (fallback == nullptr)
            ConsolePrintf("Shader '%s': fallback shader '%s' not found\n", name.c_str(), shader->fallbackName.c_str());
        else
            for (SubShader* sub : fallback->subShaders)
                shader->subShaders.push_back(sub->CopyForFallback());
    }

    for (const auto& d : shader->dependencies)
        if (LookupShader(d.second, shaders, lookupMode, owningShader) == nullptr)
            ConsolePrintf("Shader '%s': dependency '%s' shader '%s' not found\n", name.c_str(), d.first.c_str(), d.second.c_str());

    // Walks backwards so that an erase moves only entries already visited. The fallback's copies
    // are tested too, now against this shader's default properties.
    for (size_t i = shader->subShaders.size(); i-- > 0;)
    {
        SubShader* sub = shader->subShaders[i];
        if (!sub->RemoveUnsupportedPasses(shader->defaultProperties, name.c_str()))
        {
            DestroySubShader(sub);
            shader->subShaders.erase(shader->subShaders.begin() + std::ptrdiff_t(i));
        }
    }
    for (SubShader* sub : shader->subShaders)
    {
        sub->RecomputeVertexChannels(shader->defaultProperties);
        // The names from all passes gather in one list for the shader.
        for (Pass* pass : sub->passes)
            if (pass->GetKind() == kPassNormal)
                pass->GetState().CollectStateProperties(*shader->defaultProperties, shader->statePropertyNames);
    }
    shader->RecomputeActiveSubShader();
    return shader;
}

Shader* BuildRuntimeShader(const char* text, size_t length, const ShaderList* shaders, int lookupMode, ParserShader** outParseTree,
                           ShaderErrors& errors, int platform, void* owningShader)
{
    // Cleared before parsing so that the caller never reads an old pointer when the parse fails.
    if (outParseTree != nullptr)
        *outParseTree = nullptr;
    errors.ClearNonProgramErrors();
    ParserShader* parsed = ParseShaderLang(text, length, platform, errors);
    if (parsed == nullptr)
        return nullptr;
    Shader* shader = nullptr;
    // With parse errors nothing is built, yet a tree that exists is still handed out below.
    if (!errors.HasErrors())
    {
        shader = BuildShaderFromParsed(*parsed, shaders, lookupMode, errors, owningShader);
        if (shader->subShaders.empty())
        {
            DestroyRuntimeShader(shader);
            shader = nullptr;
            // A shader that turned its fallback off may end up with no subshader without this
            // being an error; the result is null either way.
            if (!parsed->fallbackOff)
                errors.Add("No subshaders can run on this graphics card", -1, true);
        }
    }
    if (outParseTree != nullptr)
        *outParseTree = parsed;
    else
        DestroyParserShader(parsed);
    return shader;
}

void DestroyRuntimeShader(Shader* shader)
{
    if (shader == nullptr)
        return;
    shader->~Shader();
    LabelledFree(shader, kMemShader);
}
}
