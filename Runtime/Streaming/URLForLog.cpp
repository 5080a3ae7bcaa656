#include "Runtime/Streaming/URLForLog.h"

std::string NormalizeWWWURL(const std::string& url)
{
    if (url.find("://") == std::string::npos)
        return "http://" + url;
    return url;
}

namespace
{
bool IsSchemeChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A piece between slashes that a lenient client passes over on its way to the host: nothing but
// blanks, or a scheme however it is written ("http:", "http::", "ftp:  ").
bool IsPassedOver(const std::string& text, size_t begin, size_t end)
{
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    if (begin == end)
        return true;
    size_t i = begin;
    while (i < end && IsSchemeChar(text[i]))
        ++i;
    if (i == end || text[i] != ':')
        return false;
    while (i < end && text[i] == ':')
        ++i;
    return i == end;
}
} // namespace

std::string URLForLog(const std::string& url)
{
    std::string result = NormalizeWWWURL(url);
    size_t cut = result.find_first_of("?#");
    if (cut != std::string::npos)
        result.erase(cut);
    // The host is the first piece between slashes that is neither blank nor a scheme, wherever the
    // scheme, extra slashes or a second scheme put it; the user information is whatever that piece
    // holds up to its last '@'. Looking only after the first "://" would miss "http::/u:p@host",
    // "  //u:p@host" or "u:p@host/x://y", which a lenient client still sends as credentials.
    size_t begin = 0;
    while (begin <= result.size())
    {
        size_t end = result.find_first_of("/\\", begin);
        if (end == std::string::npos)
            end = result.size();
        size_t at = result.rfind('@', end == 0 ? 0 : end - 1);
        if (at != std::string::npos && at >= begin && at < end)
        {
            result.erase(begin, at + 1 - begin);
            break;
        }
        if (!IsPassedOver(result, begin, end))
            break;
        begin = end + 1;
    }
    return result;
}
