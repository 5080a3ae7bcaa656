/* The ShaderLang grammar. LALR(1) with default reductions and no error recovery: the first
   syntax error ends the parse. The parse stack starts at 200 entries and doubles up to 10000.
   Actions build the tree in the parser-wide context; texts come from the per-parse arena and
   are released as soon as the construct that uses them is reduced. */

%define api.prefix {shaderlang}
%token-table

%code requires {
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
}

%{
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParse.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParserContext.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <cstring>

using namespace ShaderLang;

void shaderlangerror(const char* message);

namespace
{
ParserState& Top()
{
    return *GetParserStateStack().back();
}

void PushState()
{
    ParserStateStack& stack = GetParserStateStack();
    stack.push_back(VARAV_NEW(ParserState, kMemShader)(*stack.back()));
}

// A block's copy goes and leaves its own fields in the state below.
ParserState PopBlockState()
{
    ParserStateStack& stack = GetParserStateStack();
    ParserState* top = stack.back();
    stack.pop_back();
    ParserState copy = *top;
    VARAV_DELETE(top, kMemShader);
    return copy;
}

void PopState()
{
    ParserStateStack& stack = GetParserStateStack();
    ParserState* top = stack.back();
    stack.pop_back();
    VARAV_DELETE(top, kMemShader);
}

int Intern(char* text)
{
    FastPropertyName name;
    name.FromString(text);
    FreeTokenText(text);
    return name.index;
}

std::string Take(char* text)
{
    std::string s(text);
    FreeTokenText(text);
    return s;
}

StateValue ReferenceValue(char* text)
{
    return StateValue::Reference(Intern(text));
}

unsigned Combiner(int scale, int first, int operation, int second)
{
    return (unsigned(scale) << 24) | (unsigned(first) << 16) | (unsigned(operation) << 8) | unsigned(second);
}

bool IsValidPassBinding(int source, int target)
{
    if (target == 0 || (target >= 13 && target <= 28))
        return true;
    switch (source)
    {
        case 0: return target == 1;
        case 1: return target == 3;
        case 2: return target == 2;
        case 3:
        case 4:
        case 5: return target >= 4 && target <= 12;
        default: return false;
    }
}

void AddValueParam(char* name, int kind, float index, int dim)
{
    std::string text = Take(name);
    ParserSubProgram* sub = gParser->subProgram;
    if (sub == nullptr)
        return;
    ParserValueParam param{std::move(text), kind, TruncateToInt(index), dim};
    if (!sub->constantBuffers.empty())
        sub->constantBuffers.back().values.push_back(std::move(param));
    else
        sub->values.push_back(std::move(param));
}

void AddMatrixParam(char* name, float index, int rows)
{
    std::string text = Take(name);
    ParserSubProgram* sub = gParser->subProgram;
    if (sub == nullptr)
        return;
    ParserMatrixParam param{std::move(text), TruncateToInt(index), rows};
    if (!sub->constantBuffers.empty())
        sub->constantBuffers.back().matrices.push_back(std::move(param));
    else
        sub->matrices.push_back(std::move(param));
}

void AddTextureParam(char* name, int index, int dim, int sampler)
{
    std::string text = Take(name);
    if (gParser->subProgram != nullptr)
        gParser->subProgram->textures.push_back(ParserTextureParam{std::move(text), index, dim, sampler});
}

int ProgramSlot(const char* type)
{
    static const char* const kTypes[kParserProgramSlotCount] = {"", "vp", "fp", "gp", "hp", "dp"};
    for (int i = 1; i < kParserProgramSlotCount; ++i)
        if (std::strcmp(type, kTypes[i]) == 0)
            return i;
    return 0;
}

void ApplyTags()
{
    MergeParserTags(Top().tags, gParser->tags);
    gParser->tags.clear();
}
}
%}

%union {
    float number;
    int code;
    char* text;
    unsigned combiner;
    float vec[4];
    ShaderLang::StateValue value;
    ShaderLang::StateColor color;
}

%token SHADER PROPERTIES CATEGORY SUBSHADER PASS GRABPASS USEPASS FALLBACK DEPENDENCY CUSTOMEDITOR
%token TAGS LOD NAME PROGRAM SUBPROGRAM GPUPROGRAMID
%token RANGE FLOAT VECTOR COLOR ON OFF ZTEST ALPHATEST ZWRITE CULL ALPHATOMASK LIGHTING
%token SEPARATESPECULAR OFFSET MATERIAL AMBIENT DIFFUSE SPECULAR EMISSION SHININESS BLEND BLENDOP
%token BINDCHANNELS BIND FOG STENCIL COLORMATERIAL COLORMASK SETTEXTURE MATRIX KEYWORDS CONSTBUFFER
%token BINDCB SETBUFFER VECTORINT SCALARINT VECTORBOOL SCALARBOOL
%token CONSTANTCOLOR COMBINE ONE QUAD DOUBLE LERP DOT3 DOT3RGBA LIGHTMAPMODE TEXGEN
%token MODE DENSITY REF READMASK WRITEMASK
%token <code> TEXDIM CULLMODE BLENDFACTOR BLENDOPERATION COMPAREFUNC COLORMASKWORD CHANNEL COMBSRC
%token <code> TEXGENMODE FOGMODE STENCILCOMP STENCILOPCMD STENCILOP COLORMATERIALMODE
%token <text> IDENTIFIER STRING REFERENCE
%token <number> NUMBER

%type <vec> vector_literal
%type <value> value toggle comparison cull_mode mask factor operation stencil_operation
%type <color> colour
%type <code> switch operand binop scale
%type <combiner> combiner
%type <text> program_head

%destructor { FreeTokenText($$); } <text>

%start shader

%%

shader
    : shader_head '{' opt_properties shader_items '}'
    ;

shader_head
    : SHADER STRING
        {
            gParser->shader->name = $2;
            GetParsingShaderName() = $2;
            FreeTokenText($2);
        }
    ;

opt_properties
    : %empty
    | PROPERTIES '{' properties '}'
        {
            gParser->shader->properties = std::move(gParser->properties);
            gParser->properties.clear();
        }
    ;

properties
    : %empty
    | properties property
    ;

property
    : attributes IDENTIFIER '(' STRING ',' property_body
        {
            ParserProperty& p = gParser->property;
            p.name = Take($2);
            p.description = Take($4);
            gParser->properties.push_back(std::move(p));
            p = ParserProperty();
        }
    ;

attributes
    : %empty
    | attributes REFERENCE
        {
            std::string attribute = Take($2);
            if (StrICmp(attribute.c_str(), "HideInInspector") == 0)
                gParser->property.flags |= kParserPropFlagHideInInspector;
            else if (StrICmp(attribute.c_str(), "PerRendererData") == 0)
                gParser->property.flags |= kParserPropFlagPerRendererData;
            else
                gParser->property.attributes.push_back(std::move(attribute));
        }
    ;

property_body
    : COLOR ')' '=' vector_literal
        {
            gParser->property.type = kParserPropColor;
            std::memcpy(gParser->property.defValue, $4, sizeof($4));
        }
    | FLOAT ')' '=' NUMBER
        {
            gParser->property.type = kParserPropFloat;
            gParser->property.defValue[0] = $4;
        }
    | FLOAT ')' '=' vector_literal
        {
            gParser->property.type = kParserPropVector;
            std::memcpy(gParser->property.defValue, $4, sizeof($4));
        }
    | VECTOR ')' '=' vector_literal
        {
            gParser->property.type = kParserPropVector;
            std::memcpy(gParser->property.defValue, $4, sizeof($4));
        }
    | RANGE '(' NUMBER ',' NUMBER ')' ')' '=' NUMBER
        {
            ParserProperty& p = gParser->property;
            p.type = kParserPropRange;
            p.defValue[0] = $9;
            p.defValue[1] = $3;
            p.defValue[2] = $5;
        }
    | TEXDIM ')' '=' STRING opt_texture_options
        {
            ParserProperty& p = gParser->property;
            p.type = kParserPropTexture;
            p.defTexture = Take($4);
            p.texDim = $1;
        }
    ;

vector_literal
    : '(' NUMBER ',' NUMBER ',' NUMBER ',' NUMBER ')' { $$[0] = $2; $$[1] = $4; $$[2] = $6; $$[3] = $8; }
    | '(' NUMBER ',' NUMBER ',' NUMBER ')'            { $$[0] = $2; $$[1] = $4; $$[2] = $6; $$[3] = 1.0f; }
    ;

opt_texture_options
    : %empty
    | '{' texture_options '}'
    ;

texture_options
    : %empty
    | texture_options texture_option
    ;

texture_option
    : TEXDIM                { gParser->property.texDim = $1; }
    | TEXGEN TEXGENMODE     { gParser->property.texGenMode = $2; }
    | MATRIX REFERENCE      { gParser->property.texMatrix = Take($2); }
    | LIGHTMAPMODE
    ;

shader_items
    : %empty
    | shader_items shader_item
    ;

shader_item
    : category
    | subshader
    | FALLBACK STRING                   { gParser->shader->fallback = Take($2); }
    | FALLBACK STRING ',' NUMBER        { gParser->shader->fallback = Take($2); }
    | FALLBACK OFF                      { gParser->shader->fallbackOff = true; }
    | DEPENDENCY STRING '=' STRING
        {
            std::string name = Take($2);
            gParser->shader->dependencies.emplace_back(std::move(name), Take($4));
        }
    | CUSTOMEDITOR STRING               { gParser->shader->customEditor = Take($2); }
    ;

category
    : category_head state_commands shader_items '}'     { PopState(); }
    ;

category_head
    : CATEGORY '{'                      { PushState(); }
    ;

subshader
    : subshader_head pass_groups '}'
        {
            ParserSubShader* sub = VARAV_NEW(ParserSubShader, kMemShader)();
            sub->tags = Top().tags;
            sub->lod = Top().lod;
            sub->passes.swap(gParser->passes);
            PopState();
            gParser->shader->subShaders.push_back(sub);
        }
    ;

subshader_head
    : SUBSHADER '{'                     { PushState(); }
    ;

pass_groups
    : pass_group
    | pass_groups pass_group
    ;

pass_group
    : state_commands pass
    ;

pass
    : pass_head state_commands texture_stages '}'
        {
            ParserPass* pass = VARAV_NEW(ParserPass, kMemShader)();
            const ParserState& state = Top();
            pass->name = state.name;
            pass->state = state;
            pass->tags = state.tags;
            pass->lod = state.lod;
            for (int i = 0; i < kParserProgramSlotCount; ++i)
            {
                pass->programs[i] = gParser->programSlots[i];
                gParser->programSlots[i] = nullptr;
            }
            pass->texStages.swap(gParser->stages);
            gParser->stages.clear();
            PopState();
            gParser->passes.push_back(pass);
        }
    | grab_head grab_items '}'
        {
            gParser->passes.push_back(gParser->grabPass);
            gParser->grabPass = nullptr;
        }
    | USEPASS STRING
        {
            ParserUsePass* pass = VARAV_NEW(ParserUsePass, kMemShader)();
            pass->name = Take($2);
            gParser->passes.push_back(pass);
        }
    ;

pass_head
    : PASS '{'
        {
            PushState();
            for (ParserProgram*& program : gParser->programSlots)
                VARAV_DELETE(program, kMemShader);
            gParser->stages.clear();
        }
    ;

grab_head
    : GRABPASS '{'                      { gParser->grabPass = VARAV_NEW(ParserGrabPass, kMemShader)(); }
    ;

grab_items
    : %empty
    | grab_items grab_item
    ;

grab_item
    : tags_block
        {
            MergeParserTags(gParser->grabPass->tags, gParser->tags);
            gParser->tags.clear();
        }
    | NAME STRING                       { gParser->grabPass->name = StdStringToUpper(Take($2)); }
    | STRING                            { gParser->grabPass->textureName = Take($1); }
    ;

tags_block
    : TAGS '{' tags '}'
    ;

tags
    : %empty
    | tags tag
    ;

tag
    : IDENTIFIER '=' IDENTIFIER
        {
            const int name = ShaderTagIDFromName($1);
            gParser->tags[name] = ShaderTagIDFromName($3);
            FreeTokenText($3);
            FreeTokenText($1);
        }
    | STRING '=' STRING
        {
            const int name = ShaderTagIDFromName($1);
            gParser->tags[name] = ShaderTagIDFromName($3);
            FreeTokenText($3);
            FreeTokenText($1);
        }
    ;

state_commands
    : %empty
    | state_commands state_command
    ;

state_command
    : LOD NUMBER                        { Top().lod = TruncateToInt($2); }
    | NAME STRING                       { Top().name = StdStringToUpper(Take($2)); }
    | tags_block                        { ApplyTags(); }
    | BINDCHANNELS '{' bindings '}'
        {
            ParserBindChannels& block = gParser->bindings;
            for (int target = 0; target < kParserChannelTargetCount; ++target)
                if (block.source[target] != -1)
                    Top().channels.Bind(block.source[target], target);
            block = ParserBindChannels();
        }
    | MATERIAL '{' { PushState(); } material_commands '}'
        {
            const ParserState block = PopBlockState();
            ParserState& s = Top();
            s.diffuse = block.diffuse;
            s.ambient = block.ambient;
            s.specular = block.specular;
            s.emission = block.emission;
            s.shininess = block.shininess;
        }
    | FOG '{' { PushState(); } fog_commands '}'
        {
            const ParserState block = PopBlockState();
            ParserState& s = Top();
            s.fogColor = block.fogColor;
            s.fogMode = block.fogMode;
            s.fogDensity = block.fogDensity;
            s.fogStart = block.fogStart;
            s.fogEnd = block.fogEnd;
        }
    | STENCIL '{' { PushState(); } stencil_commands '}'
        {
            const ParserState block = PopBlockState();
            ParserState& s = Top();
            for (int face = 0; face < 3; ++face)
                s.stencil[face] = block.stencil[face];
            s.stencilReadMask = block.stencilReadMask;
            s.stencilWriteMask = block.stencilWriteMask;
            s.stencilRef = block.stencilRef;
        }
    | COLOR colour                      { Top().color = $2; }
    | LIGHTING switch                   { Top().lighting = $2 != 0; }
    | SEPARATESPECULAR switch           { Top().separateSpecular = $2 != 0; }
    | ALPHATOMASK toggle                { Top().alphaToMask = $2; }
    | ZWRITE toggle                     { Top().zWrite = $2; }
    | ZTEST comparison                  { Top().zTest = $2; }
    | ZTEST ON                          { Top().zTest = StateValue::Literal(4); }
    | ZTEST OFF                         { Top().zTest = StateValue::Literal(0); }
    | ALPHATEST comparison value        { Top().alphaTest = $2; Top().alphaRef = $3; }
    | ALPHATEST ON value                { Top().alphaTest = StateValue::Literal(4); Top().alphaRef = $3; }
    | ALPHATEST OFF                     { Top().alphaTest = StateValue::Literal(0); }
    | CULL cull_mode                    { Top().cull = $2; }
    | CULL OFF                          { Top().cull = StateValue::Literal(0); }
    | COLORMASK mask                    { Top().colorMask = $2; }
    | COLORMATERIAL COLORMATERIALMODE   { Top().colorMaterial = $2; }
    | BLEND factor factor
        {
            ParserState& s = Top();
            s.srcBlend = s.srcBlendAlpha = $2;
            s.dstBlend = s.dstBlendAlpha = $3;
        }
    | BLEND factor factor ',' factor factor
        {
            ParserState& s = Top();
            s.srcBlend = $2;
            s.dstBlend = $3;
            s.srcBlendAlpha = $5;
            s.dstBlendAlpha = $6;
        }
    | BLEND OFF
        {
            ParserState& s = Top();
            s.srcBlend = s.srcBlendAlpha = StateValue::Literal(1);
            s.dstBlend = s.dstBlendAlpha = StateValue::Literal(0);
        }
    | BLENDOP operation                 { Top().blendOp = Top().blendOpAlpha = $2; }
    | BLENDOP operation ',' operation   { Top().blendOp = $2; Top().blendOpAlpha = $4; }
    | OFFSET value ',' value            { Top().offsetFactor = $2; Top().offsetUnits = $4; }
    | GPUPROGRAMID NUMBER               { Top().gpuProgramID = TruncateToInt($2); }
    | program
    ;

bindings
    : binding
    | bindings binding
    ;

binding
    : BIND STRING ',' CHANNEL
        {
            const int source = ShaderChannelFromName(Take($2));
            const int target = $4;
            if (IsValidPassBinding(source, target))
                gParser->bindings.Bind(source, target);
            else
                AddParserError(FormatString("Invalid channel binding (%d to %d)", source, target), 0, false);
        }
    ;

material_commands
    : %empty
    | material_commands material_command
    ;

material_command
    : AMBIENT colour                    { Top().ambient = $2; }
    | DIFFUSE colour                    { Top().diffuse = $2; }
    | SPECULAR colour                   { Top().specular = $2; }
    | EMISSION colour                   { Top().emission = $2; }
    | SHININESS value                   { Top().shininess = $2; }
    ;

fog_commands
    : %empty
    | fog_commands fog_command
    ;

fog_command
    : COLOR colour                      { Top().fogColor = $2; }
    | MODE FOGMODE                      { Top().fogMode = $2; }
    | DENSITY value                     { Top().fogDensity = $2; }
    | RANGE value ',' value             { Top().fogStart = $2; Top().fogEnd = $4; }
    ;

stencil_commands
    : %empty
    | stencil_commands stencil_command
    ;

stencil_command
    : REF value                         { Top().stencilRef = $2; }
    | READMASK value                    { Top().stencilReadMask = $2; }
    | WRITEMASK value                   { Top().stencilWriteMask = $2; }
    | STENCILCOMP comparison            { Top().stencil[$1].comp = $2; }
    | STENCILOPCMD stencil_operation
        {
            ParserStencilFace& face = Top().stencil[$1 >> 2];
            switch ($1 & 3)
            {
                case 0: face.pass = $2; break;
                case 1: face.fail = $2; break;
                default: face.zFail = $2; break;
            }
        }
    ;

texture_stages
    : %empty
    | texture_stages texture_stage
    ;

texture_stage
    : SETTEXTURE REFERENCE
        {
            ParserTexStage stage;
            stage.texture = Intern($2);
            gParser->stages.push_back(stage);
        }
    | SETTEXTURE REFERENCE '{' stage_commands '}'
        {
            gParser->stage.texture = Intern($2);
            gParser->stages.push_back(gParser->stage);
            gParser->stage = ParserTexStage();
        }
    ;

stage_commands
    : %empty
    | stage_commands stage_command
    ;

stage_command
    : CONSTANTCOLOR colour
        {
            gParser->stage.constantColor = $2;
            gParser->stage.hasConstantColor = true;
        }
    | COMBINE combiner                  { gParser->stage.colorCombiner = gParser->stage.alphaCombiner = $2; }
    | COMBINE combiner ',' combiner
        {
            gParser->stage.colorCombiner = $2;
            gParser->stage.alphaCombiner = $4 | 0x00040004u;
        }
    | MATRIX REFERENCE                  { gParser->stage.matrix = Intern($2); }
    ;

combiner
    : operand scale                                     { $$ = Combiner($2, $1, 0, 0); }
    | operand '*' operand scale                         { $$ = Combiner($4, $1, 1, $3); }
    | operand binop operand scale                       { $$ = Combiner($4, $1, $2, $3); }
    | operand '*' operand '+' operand scale             { $$ = Combiner($6, $1, 0xA0 | $3, $5); }
    | operand '*' operand '+' '-' operand scale         { $$ = Combiner($7, $1, 0xC0 | $3, $6); }
    | operand '*' operand '-' operand scale             { $$ = Combiner($6, $1, 0xE0 | $3, $5); }
    ;

operand
    : COMBSRC                           { $$ = $1; }
    | ONE '-' COMBSRC                   { $$ = $3 | kCombSrcOneMinusBit; }
    ;

binop
    : '+'                               { $$ = 2; }
    | '+' '-'                           { $$ = 3; }
    | '-'                               { $$ = 4; }
    | DOT3                              { $$ = 6; }
    | DOT3RGBA                          { $$ = 7; }
    | LERP '(' COMBSRC ')'              { $$ = 0x80 | $3; }
    ;

scale
    : %empty                            { $$ = 1; }
    | DOUBLE                            { $$ = 2; }
    | QUAD                              { $$ = 4; }
    ;

program
    : program_head subprograms '}'
        {
            ParserProgram* program = gParser->program;
            gParser->program = nullptr;
            const int slot = ProgramSlot($1);
            if (slot == 0)
            {
                AddParserError("Shader program had errors", gScannerLine, false);
                VARAV_DELETE(program, kMemShader);
            }
            else
            {
                if (gParser->programSlots[slot] != nullptr)
                {
                    AddParserError(FormatString("Shader program of type '%s' already exists", $1), gScannerLine, false);
                    VARAV_DELETE(gParser->programSlots[slot], kMemShader);
                }
                gParser->programSlots[slot] = program;
            }
            FreeTokenText($1);
        }
    ;

program_head
    : PROGRAM STRING '{'
        {
            gParser->program = VARAV_NEW(ParserProgram, kMemShader)();
            $$ = $2;
        }
    ;

subprograms
    : %empty
    | subprograms subprogram
    ;

subprogram
    : subprogram_head subprogram_items '}'
        {
            if (gParser->subProgram != nullptr)
                gParser->program->subPrograms.push_back(gParser->subProgram);
            gParser->subProgram = nullptr;
            gParser->skipSubProgram = false;
        }
    ;

subprogram_head
    : SUBPROGRAM STRING '{'
        {
            gParser->skipSubProgram = IsSubProgramForOtherPlatform(gParser->rendererCode, $2);
            FreeTokenText($2);
            if (!gParser->skipSubProgram)
                gParser->subProgram = VARAV_NEW(ParserSubProgram, kMemShader)();
        }
    | SUBPROGRAM '{'
        {
            gParser->skipSubProgram = false;
            gParser->subProgram = VARAV_NEW(ParserSubProgram, kMemShader)();
        }
    ;

subprogram_items
    : %empty
    | subprogram_items subprogram_item
    ;

subprogram_item
    : STRING
        {
            std::string text = Take($1);
            if (gParser->subProgram != nullptr)
                gParser->subProgram->text = std::move(text);
        }
    | BIND STRING CHANNEL
        {
            const int source = ShaderChannelFromName(Take($2));
            if (gParser->subProgram != nullptr)
                gParser->subProgram->channels.Bind(source, $3);
        }
    | FLOAT NUMBER REFERENCE                    { AddValueParam($3, kParserValueFloat, $2, 1); }
    | VECTOR NUMBER REFERENCE                   { AddValueParam($3, kParserValueFloat, $2, 4); }
    | VECTOR NUMBER REFERENCE NUMBER            { AddValueParam($3, kParserValueFloat, $2, TruncateToInt($4)); }
    | SCALARINT NUMBER REFERENCE                { AddValueParam($3, kParserValueInt, $2, 1); }
    | VECTORINT NUMBER REFERENCE NUMBER         { AddValueParam($3, kParserValueInt, $2, TruncateToInt($4)); }
    | SCALARBOOL NUMBER REFERENCE               { AddValueParam($3, kParserValueBool, $2, 1); }
    | VECTORBOOL NUMBER REFERENCE NUMBER        { AddValueParam($3, kParserValueBool, $2, TruncateToInt($4)); }
    | MATRIX NUMBER REFERENCE                   { AddMatrixParam($3, $2, 4); }
    | MATRIX NUMBER REFERENCE NUMBER            { AddMatrixParam($3, $2, TruncateToInt($4)); }
    | SETTEXTURE NUMBER REFERENCE TEXDIM NUMBER { AddTextureParam($3, TruncateToInt($2), $4, TruncateToInt($5)); }
    | SETTEXTURE NUMBER REFERENCE TEXDIM        { AddTextureParam($3, TruncateToInt($2), $4, TruncateToInt($2)); }
    | SETTEXTURE REFERENCE TEXDIM
        {
            const int n = gParser->subProgram ? int(gParser->subProgram->textures.size()) : 0;
            AddTextureParam($2, n, $3, n);
        }
    | KEYWORDS '{' keyword_names '}'
        {
            if (gParser->subProgram != nullptr)
                gParser->subProgram->keywords = gParser->keywords;
            gParser->keywords.Reset();
        }
    | CONSTBUFFER STRING NUMBER
        {
            std::string name = Take($2);
            if (gParser->subProgram != nullptr)
                gParser->subProgram->constantBuffers.push_back(ParserConstantBuffer{std::move(name), TruncateToInt($3), {}, {}});
        }
    | BINDCB STRING NUMBER
        {
            std::string name = Take($2);
            if (gParser->subProgram != nullptr)
                gParser->subProgram->constantBufferBindings.push_back(ParserBufferParam{std::move(name), TruncateToInt($3)});
        }
    | SETBUFFER NUMBER REFERENCE
        {
            std::string name = Take($3);
            if (gParser->subProgram != nullptr)
                gParser->subProgram->buffers.push_back(ParserBufferParam{std::move(name), TruncateToInt($2)});
        }
    ;

keyword_names
    : %empty
    | keyword_names STRING
        {
            std::string name = Take($2);
            if (gParser->subProgram != nullptr)
                gParser->keywords.Enable(GetShaderKeywordIndex(name));
        }
    ;

value
    : NUMBER                            { $$ = StateValue::Literal($1); }
    | REFERENCE                         { $$ = ReferenceValue($1); }
    ;

colour
    : '(' value ',' value ',' value ',' value ')'   { $$ = StateColor{$2, $4, $6, $8, -1}; }
    | '(' value ',' value ',' value ')'             { $$ = StateColor{$2, $4, $6, StateValue::Literal(1), -1}; }
    | REFERENCE                                     { $$ = StateColor::Reference(Intern($1)); }
    ;

switch
    : ON                                { $$ = 1; }
    | OFF                               { $$ = 0; }
    ;

toggle
    : ON                                { $$ = StateValue::Literal(1); }
    | OFF                               { $$ = StateValue::Literal(0); }
    | REFERENCE                         { $$ = ReferenceValue($1); }
    ;

comparison
    : COMPAREFUNC                       { $$ = StateValue::Literal(float($1)); }
    | REFERENCE                         { $$ = ReferenceValue($1); }
    ;

cull_mode
    : CULLMODE                          { $$ = StateValue::Literal(float($1)); }
    | REFERENCE                         { $$ = ReferenceValue($1); }
    ;

mask
    : COLORMASKWORD                     { $$ = StateValue::Literal(float($1)); }
    | REFERENCE                         { $$ = ReferenceValue($1); }
    | OFF                               { $$ = StateValue::Literal(0); }
    ;

factor
    : BLENDFACTOR                       { $$ = StateValue::Literal(float($1)); }
    | REFERENCE                         { $$ = ReferenceValue($1); }
    ;

operation
    : BLENDOPERATION                    { $$ = StateValue::Literal(float($1)); }
    | REFERENCE                         { $$ = ReferenceValue($1); }
    ;

stencil_operation
    : STENCILOP                         { $$ = StateValue::Literal(float($1)); }
    | REFERENCE                         { $$ = ReferenceValue($1); }
    ;

%%

void shaderlangerror(const char* message)
{
    ReportParseError(message);
}

const char* ShaderLangTokenName(int token)
{
    if (token == 0)
        return "end of input";
    const int symbol = YYTRANSLATE(token);
    return yytname[symbol];
}
