#include "Runtime/Core/Files/BaseDirectory.h"

#include "Runtime/Core/Utilities/PathNameUtility.h"

#include <new>

namespace
{
std::string& BaseDirectoryText()
{
    // Never destroyed: a player that exits from inside its start-up clears it from its exit handler,
    // which runs after the destructors of statics made later than that handler was registered.
    alignas(std::string) static unsigned char storage[sizeof(std::string)];
    static std::string* text = new (storage) std::string;
    return *text;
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
