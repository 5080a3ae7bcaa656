#include "Platform/HostKit/BundleInfo.h"

#include <cstdlib>
#include <map>

namespace
{
std::map<std::string, std::string>& Values()
{
    static std::map<std::string, std::string> values;
    return values;
}
}

const std::string* GetBundleInfoValue(const std::string& key)
{
    auto found = Values().find(key);
    return found != Values().end() ? &found->second : nullptr;
}

void SetBundleInfoValue(const std::string& key, const std::string& value) { Values()[key] = value; }
void RemoveBundleInfoValue(const std::string& key) { Values().erase(key); }

bool BundleInfoBool(const std::string& value)
{
    if (value == "YES" || value == "true")
        return true;
    return std::atol(value.c_str()) != 0;
}
