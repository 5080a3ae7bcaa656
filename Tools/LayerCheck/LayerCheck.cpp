#include "Tools/LayerCheck/LayerCheck.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;

namespace layercheck {

namespace {

// One line of the layer file. A folder ending in "/*" stands for each of its subfolders that has
// no line of its own, every one a layer by itself at this place in the order.
struct LayerEntry {
    std::string folder; // without the "/*"
    bool eachSubfolder = false;
    bool narrowed = false;          // "sees" was given: only those folders, not every one above
    std::vector<std::string> sees;  // folders as written, each on a line above
    int rank = 0;
    int line = 0;
};

// The layer a path belongs to: the entry and, for a "/*" entry, the subfolder it stands for.
struct LayerUnit {
    const LayerEntry* entry = nullptr;
    std::string name;
};

std::string TrimLayerText(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// True when `path` is `folder` or lies below it, judged by whole path components.
bool IsInLayerFolder(const std::string& path, const std::string& folder)
{
    return path.size() > folder.size() ? path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/'
                                       : path == folder;
}

class LayerOrder {
public:
    bool Parse(const fs::path& file, const std::string& shownName, std::vector<Finding>& errors)
    {
        std::ifstream in(file);
        if (!in) {
            errors.push_back({FindingKind::LayerFileError, shownName, 0, "cannot read the layer file"});
            return false;
        }
        std::string raw;
        int lineNo = 0;
        size_t before = errors.size();
        while (std::getline(in, raw)) {
            ++lineNo;
            std::string text = TrimLayerText(raw.substr(0, raw.find('#')));
            if (text.empty())
                continue;
            std::istringstream words(text);
            LayerEntry entry;
            words >> entry.folder;
            entry.line = lineNo;
            entry.rank = static_cast<int>(m_Entries.size());
            if (entry.folder.size() > 2 && entry.folder.compare(entry.folder.size() - 2, 2, "/*") == 0) {
                entry.folder.resize(entry.folder.size() - 2);
                entry.eachSubfolder = true;
            }
            std::string word;
            if (words >> word) {
                if (word != "sees") {
                    errors.push_back({FindingKind::LayerFileError, shownName, lineNo,
                                      "expected \"sees\" after the folder, found \"" + word + "\""});
                    continue;
                }
                entry.narrowed = true;
                while (words >> word) {
                    if (!IsAbove(word, entry.rank))
                        errors.push_back({FindingKind::LayerFileError, shownName, lineNo,
                                          "\"" + word + "\" is not a folder on a line above"});
                    entry.sees.push_back(word);
                }
            }
            if (entry.folder.empty() || entry.folder.front() == '/' || entry.folder.find('\\') != std::string::npos) {
                errors.push_back({FindingKind::LayerFileError, shownName, lineNo, "not a folder of the tree: " + entry.folder});
                continue;
            }
            for (const LayerEntry& other : m_Entries)
                if (other.folder == entry.folder && other.eachSubfolder == entry.eachSubfolder)
                    errors.push_back({FindingKind::LayerFileError, shownName, lineNo,
                                      entry.folder + " is already on line " + std::to_string(other.line)});
            m_Entries.push_back(entry);
        }
        if (m_Entries.empty())
            errors.push_back({FindingKind::LayerFileError, shownName, 0, "the layer file names no folder"});
        return errors.size() == before;
    }

    // The folders under the tree's root that hold layers: the ones the check walks.
    std::vector<std::string> TopFolders() const
    {
        std::set<std::string> tops;
        for (const LayerEntry& e : m_Entries)
            tops.insert(e.folder.substr(0, e.folder.find('/')));
        return {tops.begin(), tops.end()};
    }

    bool IsTopFolder(const std::string& top) const
    {
        for (const LayerEntry& e : m_Entries)
            if (e.folder.substr(0, e.folder.find('/')) == top)
                return true;
        return false;
    }

    // The deepest own line wins over a "/*" line, so one kit can be ordered apart from the others.
    bool UnitOf(const std::string& path, LayerUnit& unit) const
    {
        const LayerEntry* best = nullptr;
        for (const LayerEntry& e : m_Entries)
            if (!e.eachSubfolder && IsInLayerFolder(path, e.folder) && (!best || e.folder.size() > best->folder.size()))
                best = &e;
        if (best) {
            unit = {best, best->folder};
            return true;
        }
        for (const LayerEntry& e : m_Entries) {
            if (!e.eachSubfolder || path.size() <= e.folder.size() + 1 || !IsInLayerFolder(path, e.folder))
                continue;
            size_t start = e.folder.size() + 1;
            size_t slash = path.find('/', start);
            if (slash == std::string::npos)
                continue; // a file right in the "/*" folder belongs to no subfolder
            unit = {&e, path.substr(0, slash)};
            return true;
        }
        return false;
    }

    static bool Sees(const LayerUnit& from, const LayerUnit& to)
    {
        if (from.name == to.name)
            return true;
        if (to.entry->rank >= from.entry->rank)
            return false;
        if (!from.entry->narrowed)
            return true;
        for (const std::string& s : from.entry->sees) {
            if (s == to.name)
                return true;
            if (to.entry->eachSubfolder && s == to.entry->folder + "/*")
                return true;
        }
        return false;
    }

    static std::string Describe(const LayerUnit& unit)
    {
        if (!unit.entry->narrowed)
            return unit.name + " may include only itself and the folders before it in the layer order";
        std::string list;
        for (const std::string& s : unit.entry->sees)
            list += (list.empty() ? "" : ", ") + s;
        return unit.name + " may include only " + (list.empty() ? std::string("itself") : list);
    }

private:
    bool IsAbove(const std::string& folder, int rank) const
    {
        for (const LayerEntry& e : m_Entries) {
            if (e.rank >= rank)
                break;
            if (e.eachSubfolder ? (folder == e.folder + "/*" || (IsInLayerFolder(folder, e.folder) && folder != e.folder &&
                                                                 folder.find('/', e.folder.size() + 1) == std::string::npos))
                                : folder == e.folder)
                return true;
        }
        return false;
    }

    std::vector<LayerEntry> m_Entries;
};

// "// layer: allowed, <reason>" on a line excuses that line and the one below it.
struct LayerException {
    int line = 0;
    bool hasReason = false;
    bool used = false;
};

constexpr const char* kExceptionMarker = "layer: allowed";

void FindExceptions(const std::vector<std::string>& lines, std::vector<LayerException>& out)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        size_t comment = l.find("//");
        if (comment == std::string::npos)
            continue;
        size_t at = l.find(kExceptionMarker, comment);
        if (at == std::string::npos)
            continue;
        std::string reason = l.substr(at + std::char_traits<char>::length(kExceptionMarker));
        size_t b = reason.find_first_not_of(" \t,;:-");
        reason = b == std::string::npos ? std::string() : TrimLayerText(reason.substr(b));
        // A reason is words, not a lone stray character.
        bool hasReason = std::count_if(reason.begin(), reason.end(), [](unsigned char c) { return std::isalpha(c); }) >= 2;
        out.push_back({static_cast<int>(i + 1), hasReason, false});
    }
}

// True when an exception with a reason covers `line`; marks it used.
bool Excused(std::vector<LayerException>& exceptions, int line)
{
    for (LayerException& e : exceptions)
        if (e.hasReason && (e.line == line || e.line + 1 == line)) {
            e.used = true;
            return true;
        }
    return false;
}

void ReportExceptions(const std::string& file, const std::vector<LayerException>& exceptions, std::vector<Finding>& out)
{
    for (const LayerException& e : exceptions) {
        if (!e.hasReason)
            out.push_back({FindingKind::ExceptionWithoutReason, file, e.line,
                           "a layer exception must say why: // layer: allowed, <reason>"});
        else if (!e.used)
            out.push_back({FindingKind::UnusedException, file, e.line,
                           "a layer exception where nothing reaches upward: remove it"});
    }
}

bool ReadLayerSourceLines(const fs::path& file, std::vector<std::string>& lines)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::string l;
    while (std::getline(in, l)) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lines.push_back(std::move(l));
    }
    return true;
}

bool IsNativeSource(const fs::path& p)
{
    static const std::unordered_set<std::string> kinds = {".h", ".hpp", ".hh", ".c", ".cc", ".cpp", ".cxx", ".inl", ".mm", ".m"};
    return kinds.count(p.extension().string()) != 0;
}

// The quoted name of an #include line, or empty.
std::string IncludedName(const std::string& line)
{
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#')
        return {};
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0)
        return {};
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || line[i] != '"')
        return {};
    size_t end = line.find('"', i + 1);
    return end == std::string::npos ? std::string() : line.substr(i + 1, end - i - 1);
}

// The included file as a path from the root: beside the including file first, as the compiler
// looks, then from the root. Names that resolve to neither (generated headers, other libraries'
// headers) are not ours to judge.
bool ResolveInclude(const fs::path& root, const std::string& fromFile, const std::string& name, std::string& resolved)
{
    fs::path beside = (fs::path(fromFile).parent_path() / name).lexically_normal();
    std::error_code ec;
    for (const fs::path& candidate : {beside, fs::path(name).lexically_normal()}) {
        std::string s = candidate.generic_string();
        if (s.empty() || s.rfind("..", 0) == 0 || candidate.is_absolute())
            continue;
        if (fs::is_regular_file(root / candidate, ec)) {
            resolved = s;
            return true;
        }
    }
    return false;
}

void CheckNativeFile(const fs::path& root, const LayerOrder& order, const std::string& file, const LayerUnit& unit,
                     std::vector<Finding>& out)
{
    std::vector<std::string> lines;
    if (!ReadLayerSourceLines(root / file, lines))
        return;
    std::vector<LayerException> exceptions;
    FindExceptions(lines, exceptions);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name = IncludedName(lines[i]);
        if (name.empty())
            continue;
        std::string target;
        if (!ResolveInclude(root, file, name, target))
            continue;
        int lineNo = static_cast<int>(i + 1);
        std::string top = target.substr(0, target.find('/'));
        LayerUnit to;
        if (!order.IsTopFolder(top)) {
            if (target.find('/') != std::string::npos && !Excused(exceptions, lineNo))
                out.push_back({FindingKind::UpwardInclude, file, lineNo,
                               "includes \"" + name + "\", which is outside the layer order"});
            continue;
        }
        if (!order.UnitOf(target, to)) {
            if (!Excused(exceptions, lineNo))
                out.push_back({FindingKind::UnlistedFolder, file, lineNo,
                               "includes \"" + name + "\", whose folder is in no layer of the order"});
            continue;
        }
        if (LayerOrder::Sees(unit, to) || Excused(exceptions, lineNo))
            continue;
        out.push_back({FindingKind::UpwardInclude, file, lineNo,
                       "includes \"" + name + "\" of " + to.name + ": " + LayerOrder::Describe(unit)});
    }
    ReportExceptions(file, exceptions, out);
}

// C# source with comments, string and character literals and preprocessor lines blanked out;
// line breaks stay where they were, so positions still give line numbers.
std::string BlankCSharpNonCode(const std::string& src)
{
    std::string out(src);
    enum class State { Code, LineComment, BlockComment, String, VerbatimString, Char } state = State::Code;
    bool lineStart = true;
    for (size_t i = 0; i < src.size(); ++i) {
        char c = src[i];
        char next = i + 1 < src.size() ? src[i + 1] : '\0';
        if (c == '\n') {
            if (state == State::LineComment || state == State::String || state == State::Char)
                state = State::Code; // an unterminated literal ends with its line
            lineStart = true;
            continue;
        }
        switch (state) {
        case State::Code:
            if (lineStart && c == '#') {
                state = State::LineComment;
                out[i] = ' ';
                break;
            }
            if (c == '/' && next == '/') {
                state = State::LineComment;
                out[i] = ' ';
            } else if (c == '/' && next == '*') {
                state = State::BlockComment;
                out[i] = out[i + 1] = ' ';
                ++i;
            } else if (c == '@' && next == '"') {
                state = State::VerbatimString;
                out[i] = out[i + 1] = ' ';
                ++i;
            } else if (c == '$' && next == '@' && i + 2 < src.size() && src[i + 2] == '"') {
                state = State::VerbatimString;
                out[i] = out[i + 1] = out[i + 2] = ' ';
                i += 2;
            } else if (c == '"') {
                state = State::String;
                out[i] = ' ';
            } else if (c == '\'') {
                state = State::Char;
                out[i] = ' ';
            }
            break;
        case State::LineComment:
            out[i] = ' ';
            break;
        case State::BlockComment:
            out[i] = ' ';
            if (c == '*' && next == '/') {
                out[i + 1] = ' ';
                ++i;
                state = State::Code;
            }
            break;
        case State::String:
        case State::Char:
            out[i] = ' ';
            if (c == '\\' && next != '\n' && next != '\0') {
                out[i + 1] = ' ';
                ++i;
            } else if ((state == State::String && c == '"') || (state == State::Char && c == '\'')) {
                state = State::Code;
            }
            break;
        case State::VerbatimString:
            out[i] = ' ';
            if (c == '"' && next == '"') {
                out[i + 1] = ' ';
                ++i;
            } else if (c == '"') {
                state = State::Code;
            }
            break;
        }
        if (c != ' ' && c != '\t' && c != '\r')
            lineStart = false;
    }
    return out;
}

struct CSharpToken {
    std::string text; // an identifier, or one punctuation character
    int line = 0;
};

std::vector<CSharpToken> TokenizeCSharp(const std::string& code)
{
    std::vector<CSharpToken> tokens;
    int line = 1;
    for (size_t i = 0; i < code.size();) {
        unsigned char c = static_cast<unsigned char>(code[i]);
        if (c == '\n') {
            ++line;
            ++i;
        } else if (std::isalpha(c) || c == '_' || c == '@' || c >= 0x80) {
            size_t b = c == '@' ? i + 1 : i;
            size_t e = b;
            while (e < code.size() && (std::isalnum(static_cast<unsigned char>(code[e])) || code[e] == '_' ||
                                       static_cast<unsigned char>(code[e]) >= 0x80))
                ++e;
            if (e > b)
                tokens.push_back({code.substr(b, e - b), line});
            i = std::max(e, i + 1);
        } else if (std::isdigit(c)) {
            while (i < code.size() && (std::isalnum(static_cast<unsigned char>(code[i])) || code[i] == '.' || code[i] == '_'))
                ++i;
        } else {
            if (!std::isspace(c))
                tokens.push_back({std::string(1, static_cast<char>(c)), line});
            ++i;
        }
    }
    return tokens;
}

bool IsCSharpKeyword(const std::string& s)
{
    static const std::unordered_set<std::string> keywords = {
        "abstract", "as", "base", "bool", "break", "byte", "case", "catch", "char", "checked", "class", "const",
        "continue", "decimal", "default", "delegate", "do", "double", "else", "enum", "event", "explicit", "extern",
        "false", "finally", "fixed", "float", "for", "foreach", "goto", "if", "implicit", "in", "int", "interface",
        "internal", "is", "lock", "long", "namespace", "new", "null", "object", "operator", "out", "override",
        "params", "private", "protected", "public", "readonly", "ref", "return", "sbyte", "sealed", "short",
        "sizeof", "stackalloc", "static", "string", "struct", "switch", "this", "throw", "true", "try", "typeof",
        "uint", "ulong", "unchecked", "unsafe", "ushort", "using", "virtual", "void", "volatile", "where", "while",
        "partial", "var"};
    return keywords.count(s) != 0;
}

bool IsIdentifierToken(const CSharpToken& t)
{
    unsigned char c = static_cast<unsigned char>(t.text[0]);
    return std::isalpha(c) || c == '_' || c >= 0x80;
}

// Names of the types a file declares at namespace level. Nested types are reached through their
// outer type's name, so the outer name is enough to see a use.
void CollectCSharpTypes(const std::vector<CSharpToken>& tokens, std::vector<std::string>& names)
{
    std::vector<bool> braces; // true for a namespace's brace
    bool namespacePending = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i].text;
        if (t == "namespace") {
            namespacePending = true;
        } else if (t == "{") {
            braces.push_back(namespacePending);
            namespacePending = false;
        } else if (t == "}") {
            if (!braces.empty())
                braces.pop_back();
        } else if (t == ";") {
            namespacePending = false;
        }
        if (std::find(braces.begin(), braces.end(), false) != braces.end())
            continue; // inside a type or a member
        bool typeWord = t == "class" || t == "struct" || t == "interface" || t == "enum";
        // "where T : class" is a constraint, not a declaration.
        if (typeWord && i > 0 && (tokens[i - 1].text == ":" || tokens[i - 1].text == ","))
            continue;
        if (typeWord && i + 1 < tokens.size() && IsIdentifierToken(tokens[i + 1]) && !IsCSharpKeyword(tokens[i + 1].text))
            names.push_back(tokens[i + 1].text);
        if (t == "delegate") {
            std::string last;
            for (size_t j = i + 1; j < tokens.size() && tokens[j].text != "(" && tokens[j].text != ";"; ++j) {
                if (tokens[j].text == "<" && !last.empty())
                    break;
                if (IsIdentifierToken(tokens[j]) && !IsCSharpKeyword(tokens[j].text))
                    last = tokens[j].text;
            }
            if (!last.empty())
                names.push_back(last);
        }
    }
}

struct CSharpFile {
    std::string path;
    LayerUnit unit;
    std::vector<CSharpToken> tokens;
    std::vector<std::string> lines;
};

void CheckCSharpFiles(std::vector<CSharpFile>& files, std::vector<Finding>& out)
{
    // Every layer that declares a name; a use is upward only when none of them is visible.
    std::unordered_map<std::string, std::vector<LayerUnit>> declared;
    for (const CSharpFile& f : files) {
        std::vector<std::string> names;
        CollectCSharpTypes(f.tokens, names);
        for (const std::string& n : names) {
            std::vector<LayerUnit>& units = declared[n];
            bool known = std::any_of(units.begin(), units.end(), [&](const LayerUnit& u) { return u.name == f.unit.name; });
            if (!known)
                units.push_back(f.unit);
        }
    }
    for (CSharpFile& f : files) {
        std::vector<LayerException> exceptions;
        FindExceptions(f.lines, exceptions);
        std::set<std::pair<int, std::string>> seen;
        for (const CSharpToken& t : f.tokens) {
            if (!IsIdentifierToken(t))
                continue;
            auto it = declared.find(t.text);
            if (it == declared.end())
                continue;
            const std::vector<LayerUnit>& units = it->second;
            if (std::any_of(units.begin(), units.end(), [&](const LayerUnit& u) { return LayerOrder::Sees(f.unit, u); }))
                continue;
            if (!seen.insert({t.line, t.text}).second || Excused(exceptions, t.line))
                continue;
            out.push_back({FindingKind::UpwardUse, f.path, t.line,
                           "uses " + t.text + ", a type of " + units.front().name + ": " + f.unit.name +
                               " may use only the types of itself and of the folders before it in the layer order"});
        }
        ReportExceptions(f.path, exceptions, out);
    }
}

} // namespace

const char* FindingKindName(FindingKind kind)
{
    switch (kind) {
    case FindingKind::UpwardInclude: return "upward include";
    case FindingKind::UpwardUse: return "upward use";
    case FindingKind::UnlistedFolder: return "folder not in the layer order";
    case FindingKind::ExceptionWithoutReason: return "exception without a reason";
    case FindingKind::UnusedException: return "exception with nothing to excuse";
    case FindingKind::LayerFileError: return "layer file";
    }
    return "?";
}

Report CheckTree(const fs::path& root, const fs::path& layerFile)
{
    Report report;
    LayerOrder order;
    std::error_code ec;
    fs::path shown = fs::relative(layerFile, root, ec);
    std::string shownName = ec || shown.empty() ? layerFile.generic_string() : shown.generic_string();
    if (!order.Parse(layerFile, shownName, report.findings))
        return report;

    std::vector<std::string> files;
    for (const std::string& top : order.TopFolders()) {
        if (!fs::is_directory(root / top, ec))
            continue;
        for (auto it = fs::recursive_directory_iterator(root / top, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec))
                continue;
            const fs::path& p = it->path();
            if (IsNativeSource(p) || p.extension() == ".cs")
                files.push_back(fs::relative(p, root, ec).generic_string());
        }
    }
    std::sort(files.begin(), files.end());

    std::vector<CSharpFile> csharp;
    for (const std::string& file : files) {
        ++report.filesScanned;
        LayerUnit unit;
        if (!order.UnitOf(file, unit)) {
            report.findings.push_back({FindingKind::UnlistedFolder, file, 0,
                                       "is in no layer of the order: give its folder a line in " + shownName});
            continue;
        }
        if (fs::path(file).extension() != ".cs") {
            CheckNativeFile(root, order, file, unit, report.findings);
            continue;
        }
        CSharpFile f{file, unit, {}, {}};
        if (!ReadLayerSourceLines(root / file, f.lines))
            continue;
        std::string text;
        for (const std::string& l : f.lines)
            text += l + '\n';
        f.tokens = TokenizeCSharp(BlankCSharpNonCode(text));
        csharp.push_back(std::move(f));
    }
    CheckCSharpFiles(csharp, report.findings);

    std::stable_sort(report.findings.begin(), report.findings.end(), [](const Finding& a, const Finding& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    return report;
}

} // namespace layercheck
