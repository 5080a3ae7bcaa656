/*
 * Picks the font folders anew on each call, so a changed setting counts from the next call on, and
 * reads a folder's file names straight from disk; only the configured list is kept between calls.
 */
#include "Platform/Fonts/OSFonts.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Utilities/EnvironmentSettings.h"

namespace
{
std::vector<std::string>& ConfiguredFolders()
{
    static std::vector<std::string> folders;
    return folders;
}
} // namespace

std::vector<std::string> GetOSFontFolders()
{
    if (!ConfiguredFolders().empty())
        return ConfiguredFolders();
    std::vector<std::string> folders;
    if (const std::string variable = GetEnvironmentSettingText("VARAV_FONT_FOLDERS"); !variable.empty())
    {
        std::string list(variable);
        size_t start = 0;
        while (start <= list.size())
        {
            // After the last colon find returns npos, which min cuts to the list's end. "a::b"
            // gives "a" and "b": the empty piece has end equal to start. A lone ":" gives no
            // folders, and the default is not added.
            const size_t end = std::min(list.find(':', start), list.size());
            if (end > start)
                folders.push_back(list.substr(start, end - start));
            start = end + 1;
        }
        return folders;
    }
    folders.push_back(MakeAbsolutePath("Data/Fonts"));
    return folders;
}

void SetOSFontFolders(const std::vector<std::string>& folders)
{
    ConfiguredFolders() = folders;
}

std::vector<std::string> ListOSFontFolder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return names;
    while (dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info;
        // stat follows links, so a link to a regular file stays while a dangling one drops out.
        if (stat((folder + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
            names.push_back(name);
    }
    closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}
