#include "Runtime/Core/Files/BaseDirectory.h"

#include "Runtime/Core/Utilities/PathNameUtility.h"

namespace
{
std::string& BaseDirectoryText()
{
    static std::string text;
    return text;
}
}

bool IsAbsolutePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

std::string MakeAbsolutePath(const std::string& path)
{
    if (IsAbsolutePath(path))
        return path;
    return JoinPath(BaseDirectoryText(), path);
}

const std::string& GetBaseDirectory()
{
    return BaseDirectoryText();
}

void SetBaseDirectory(const std::string& path)
{
    BaseDirectoryText() = path;
}

void ClearBaseDirectory()
{
    BaseDirectoryText().clear();
}
