/*
 * Works on the text of paths alone and doesn't look at the file system. Names and extensions are
 * found from the last "/" and the last "."; GetParentPath and GetFileName return the two sides of
 * the same slash.
 */
#include "Runtime/Core/Utilities/PathNameUtility.h"

#include "Runtime/Core/Utilities/Word.h"

// Puts one slash at the seam: "a" and "b", "a/" and "b", or "a/" and "/b" all give "a/b". An empty
// side adds no slash.
std::string JoinPath(const std::string& a, const std::string& b)
{
    if (b.empty())
        return a;
    if (a.empty())
        return b;
    const bool aSlash = a.back() == '/';
    const bool bSlash = b.front() == '/';
    std::string result;
    result.reserve(a.size() + b.size() + 1);
    result.append(a);
    if (aSlash && bSlash)
        result.append(b, 1, std::string::npos);
    else
    {
        if (!aSlash && !bSlash)
            result.push_back('/');
        result.append(b);
    }
    return result;
}

std::string AppendExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty())
        return path;
    std::string result;
    result.reserve(path.size() + 1 + extension.size());
    result.append(path).append(1, '.').append(extension);
    return result;
}

std::string GetFileExtension(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "v1.2/readme" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot))
        return std::string();
    return path.substr(dot + 1);
}

std::string RemoveFileExtension(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot))
        return path;
    return path.substr(0, dot);
}

// Both "a" and "/a" give an empty text.
std::string GetParentPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return std::string();
    return path.substr(0, slash);
}

std::string GetFileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return path;
    return path.substr(slash + 1);
}

// Returns a pointer into the given characters, which need no terminator. After a trailing slash it
// points just past the end.
const char* FindFileNameInPath(const char* characters, size_t length)
{
    for (size_t i = length; i > 0; --i)
        if (characters[i - 1] == '/')
            return characters + i;
    return characters;
}

bool PathStartsWith(const std::string& path, const std::string& prefix)
{
    if (prefix.size() > path.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (ToLower(path[i]) != ToLower(prefix[i]))
            return false;
    // The prefix "Data" matches "Data/x" but not "Database", where the next character is no slash.
    return prefix.empty() || prefix.size() == path.size() || path[prefix.size()] == '/' || prefix.back() == '/';
}

bool HasParentDirectoryComponent(const std::string& path)
{
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        // The whole component must be "..", so "a..b" and "..." pass.
        if (end - start == 2 && path.compare(start, 2, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}
