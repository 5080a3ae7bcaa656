#include "Runtime/Streaming/URLForLog.h"

std::string NormalizeWWWURL(const std::string& url)
{
    if (url.find("://") == std::string::npos)
        return "http://" + url;
    return url;
}

namespace
{
bool IsSchemeChar(char c, bool first)
{
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

// Where the host part starts once the slashes and a second scheme of a malformed URL are passed:
// "//alice:pw@host/b" normalises to "http:////alice:pw@host/b" and "http:/alice:pw@host/b" to
// "http://http:/alice:pw@host/b". The authority that follows the scheme is empty or "http:" there,
// yet the user information further on is what a lenient client sends as credentials.
size_t SkipToHost(const std::string& text, size_t at, size_t end)
{
    for (;;)
    {
        while (at < end && (text[at] == '/' || text[at] == '\\'))
            ++at;
        size_t i = at;
        while (i < end && IsSchemeChar(text[i], i == at))
            ++i;
        if (i == at || i + 1 >= end || text[i] != ':' || (text[i + 1] != '/' && text[i + 1] != '\\'))
            return at;
        at = i + 1;
    }
}
} // namespace

std::string URLForLog(const std::string& url)
{
    std::string result = NormalizeWWWURL(url);
    size_t cut = result.find_first_of("?#");
    if (cut != std::string::npos)
        result.erase(cut);
    size_t scheme = result.find("://");
    // Without a scheme left (the query held the only "://") the text starts with the authority.
    size_t authorityStart = SkipToHost(result, scheme == std::string::npos ? 0 : scheme + 3, result.size());
    size_t authorityEnd = result.find('/', authorityStart);
    if (authorityEnd == std::string::npos)
        authorityEnd = result.size();
    size_t at = result.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
    if (at != std::string::npos && at >= authorityStart && at < authorityEnd)
        result.erase(authorityStart, at + 1 - authorityStart);
    return result;
}
