#include "Runtime/Streaming/URLForLog.h"

std::string NormalizeWWWURL(const std::string& url)
{
    if (url.find("://") == std::string::npos)
        return "http://" + url;
    return url;
}

std::string URLForLog(const std::string& url)
{
    std::string result = NormalizeWWWURL(url);
    size_t cut = result.find_first_of("?#");
    if (cut != std::string::npos)
        result.erase(cut);
    size_t scheme = result.find("://");
    // Without a scheme left (the query held the only "://") the text starts with the authority.
    size_t authorityStart = scheme == std::string::npos ? 0 : scheme + 3;
    size_t authorityEnd = result.find('/', authorityStart);
    if (authorityEnd == std::string::npos)
        authorityEnd = result.size();
    size_t at = result.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
    if (at != std::string::npos && at >= authorityStart && at < authorityEnd)
        result.erase(authorityStart, at + 1 - authorityStart);
    return result;
}
