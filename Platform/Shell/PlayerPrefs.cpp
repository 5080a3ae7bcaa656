/*
 * Serves typed preferences from one in-memory map that is filled from a line-based text file on
 * first access. Getters and setters reach the map through LoadedStore, and Put and Find rewrite
 * keys in the same way, so a lookup meets the stored form. SynchronizeUserDefaults turns the whole
 * map back into text and moves it over the old file by way of a temporary one. Setting a path
 * empties the map and makes the next access read again.
 */
#include "Platform/Shell/PlayerPrefs.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"

namespace
{
// The characters are also the first byte of a saved line: after a change to one, ParseLine would
// drop the entries saved under the old letter.
enum ValueKind
{
    kIntValue = 'i',
    kFloatValue = 'f',
    kStringValue = 's'
};

// Only the member that matches the kind carries the value; the setters leave the others zero or
// empty.
struct Value
{
    char kind;
    int intValue;
    float floatValue;
    std::string text;
};

struct Store
{
    bool loaded = false;
    std::string path;
    std::map<std::string, Value> values;
};

Store& GetStore()
{
    static Store store;
    return store;
}

// Two keys that differ only in this character share one entry: "a@b" and "a_b" are the same
// preference.
std::string StoredKey(const std::string& key)
{
    std::string stored = key;
    for (char& c : stored)
        if (c == '@')
            c = '_';
    return stored;
}

// "/x/Documents" gives "/x/Preferences/PlayerPrefs", while "/x/data" gives
// "/x/data/Preferences/PlayerPrefs". Without a documents folder the path is empty, which means
// that nothing is read and saving fails.
std::string DefaultPath()
{
    const std::string documents = GetDocumentsDirectoryPath();
    if (documents.empty())
        return std::string();
    const std::string folder = GetFileName(documents) == "Documents" ? JoinPath(GetParentPath(documents), "Preferences")
                                                                      : JoinPath(documents, "Preferences");
    return JoinPath(folder, "PlayerPrefs");
}

// One entry a line: kind, escaped key, tab, escaped value. Backslash, tab and newline are escaped
// so that any key or text survives.
void AppendEscaped(std::string& out, const std::string& text)
{
    for (char c : text)
    {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
}

// Decodes the range from begin up to but not including end. On false, out may hold the part
// decoded so far.
bool Unescape(const std::string& text, size_t begin, size_t end, std::string& out)
{
    out.clear();
    for (size_t i = begin; i < end; ++i)
    {
        if (text[i] != '\\')
        {
            out += text[i];
            continue;
        }
        // A backslash as the last character of the range has nothing to escape.
        if (++i == end)
            return false;
        if (text[i] == 'n')
            out += '\n';
        else if (text[i] == 't')
            out += '\t';
        else if (text[i] == '\\')
            out += '\\';
        else
            return false;
    }
    return true;
}

// A malformed line is skipped on its own and the other entries still load; a repeated key keeps
// its last line. "iscore", a tab and "42" give the kind 'i', the key "score" and the integer 42.
void ParseLine(const std::string& line, std::map<std::string, Value>& values)
{
    if (line.size() < 2)
        return;
    // Tabs inside a key are written as an escape, so the first raw tab after the kind ends the
    // key.
    const size_t tab = line.find('\t', 1);
    if (tab == std::string::npos)
        return;
    Value value{line[0], 0, 0.0f, std::string()};
    std::string key;
    std::string text;
    if (!Unescape(line, 1, tab, key) || !Unescape(line, tab + 1, line.size(), text))
        return;
    char* end = nullptr;
    switch (value.kind)
    {
    case kIntValue:
        value.intValue = static_cast<int>(std::strtol(text.c_str(), &end, 10));
        break;
    case kFloatValue:
        value.floatValue = std::strtof(text.c_str(), &end);
        break;
    case kStringValue:
        value.text = text;
        break;
    default:
        return;
    }
    // For text, end is still null and the check is passed over. For numbers, an empty text leaves
    // end at the start and "12x" leaves it at the 'x'; both drop the line.
    if (end != nullptr && (end == text.c_str() || *end != '\0'))
        return;
    values[key] = value;
}

Store& LoadedStore()
{
    Store& store = GetStore();
    if (store.loaded)
        return store;
    // Set before the file is opened, so a missing file counts as an empty store and is not tried
    // again on every access.
    store.loaded = true;
    if (store.path.empty())
        store.path = DefaultPath();
    FILE* file = store.path.empty() ? nullptr : std::fopen(store.path.c_str(), "rb");
    if (file == nullptr)
        return store;
    std::string line;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
    {
        if (c == '\n')
        {
            ParseLine(line, store.values);
            line.clear();
        }
        else
            line += static_cast<char>(c);
    }
    // Takes a last line that has no newline; after a final newline the line is empty and ParseLine
    // ignores it.
    ParseLine(line, store.values);
    std::fclose(file);
    return store;
}

bool Put(const std::string& key, const Value& value)
{
    LoadedStore().values[StoredKey(key)] = value;
    return true;
}

// The pointer leads into the map, so it must not be kept past a deletion of the key or a change of
// path.
const Value* Find(const std::string& key)
{
    const Store& store = LoadedStore();
    auto found = store.values.find(StoredKey(key));
    return found == store.values.end() ? nullptr : &found->second;
}
}

bool PlayerPrefs::SetInt(const std::string& key, int value)
{
    return Put(key, Value{kIntValue, value, 0.0f, std::string()});
}

bool PlayerPrefs::SetFloat(const std::string& key, float value)
{
    return Put(key, Value{kFloatValue, 0, value, std::string()});
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value)
{
    return Put(key, Value{kStringValue, 0, 0.0f, value});
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue)
{
    const Value* value = Find(key);
    return value != nullptr && value->kind == kIntValue ? value->intValue : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue)
{
    const Value* value = Find(key);
    return value != nullptr && value->kind == kFloatValue ? value->floatValue : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue)
{
    const Value* value = Find(key);
    return value != nullptr && value->kind == kStringValue ? value->text : defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key)
{
    return Find(key) != nullptr;
}

void PlayerPrefs::DeleteKey(const std::string& key)
{
    LoadedStore().values.erase(StoredKey(key));
}

void PlayerPrefs::DeleteAll()
{
    // Loading comes first on purpose: clearing a store that was not read yet would let the next
    // access bring the file's entries back.
    LoadedStore().values.clear();
}

bool GetPrefBoolYesNo(const std::string& key, bool defaultValue)
{
    const std::string text = PlayerPrefs::GetString(key, std::string());
    if (text == "yes")
        return true;
    if (text == "no")
        return false;
    return defaultValue;
}

void SetPrefBoolYesNo(const std::string& key, bool value)
{
    PlayerPrefs::SetString(key, value ? "yes" : "no");
}

bool SynchronizeUserDefaults()
{
    Store& store = LoadedStore();
    if (store.path.empty())
        return false;
    std::string text;
    for (const auto& entry : store.values)
    {
        text += entry.second.kind;
        AppendEscaped(text, entry.first);
        text += '\t';
        if (entry.second.kind == kIntValue)
            text += std::to_string(entry.second.intValue);
        else if (entry.second.kind == kFloatValue)
        {
            char number[32];
            // Nine significant digits bring any finite float back exactly through strtof; 0.1f is
            // written as 0.100000001.
            std::snprintf(number, sizeof(number), "%.9g", entry.second.floatValue);
            text += number;
        }
        else
            AppendEscaped(text, entry.second.text);
        text += '\n';
    }

    const std::string folder = GetParentPath(store.path);
    if (!folder.empty() && !IsDirectoryCreated(folder) && !CreateDirectoryRecursive(folder))
        return false;
    // A left-over temporary file keeps its own mode and may be a link to elsewhere; only a file
    // made here, by its owner for its owner, is written.
    const std::string temporary = store.path + ".tmp";
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t written = 0;
    // A write may take only part of the text, so the loop goes on from where it stopped. A result
    // of zero or less ends it, and the length check then fails the save.
    while (written < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    // The data is flushed before the rename, so that the final name does not come to stand for
    // contents that never reached the disk.
    const bool ok = written == text.size() && ::fsync(fd) == 0;
    // The close is tested first so that the descriptor is released on failure too. The rename runs
    // only when everything before it succeeded, which leaves the previous file untouched
    // otherwise.
    if (::close(fd) != 0 || !ok || std::rename(temporary.c_str(), store.path.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Changes that were not synchronized are lost here. Nothing is read until the next access.
void SetUserDefaultsPath(const std::string& path)
{
    Store& store = GetStore();
    store.values.clear();
    store.loaded = false;
    store.path = path;
}

std::string GetUserDefaultsPath()
{
    Store& store = GetStore();
    return store.path.empty() ? DefaultPath() : store.path;
}
