#pragma once
// Opening asset bundles: an uncompressed bundle file on disk, or the member files a web stream
// holds in memory (bytes from a script or a finished download). Every member is opened as a
// serialized file under its own name, so two bundles that share member names cannot be open
// together; the bundle object comes from the first member or is made fresh, and the script,
// class and runtime compatibility of the bundle is checked before it is handed out.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Streaming/AssetBundle.h"

class VaravWebStream;

// Null on any failure; the reason is logged. Compatibility is always checked.
AssetBundle* CreateAssetBundleFromFile(const std::string& path);
// pathText is "<unknown>" for bytes from memory and the URL for downloads. A stream that already
// produced a live bundle answers with that bundle.
AssetBundle* CreateAssetBundleFromWebStream(VaravWebStream* stream, const std::string& pathText,
                                            bool checkCompatibility);
// Takes ownership of members (may be null). On a failed check the bundle is unloaded with its
// objects and null is answered.
AssetBundle* CreateAssetBundleObject(const std::string& pathText, const std::string& firstMemberName,
                                     std::vector<AssetBundleMember>* members, VaravWebStream* stream,
                                     bool checkCompatibility);
bool CheckAssetBundleCompatibility(AssetBundle& bundle, const std::string& pathText, std::string& outMessage);

// The scripting layer answers whether a script of these names is loaded, with its full class
// name (namespace, '.', class; the class alone without namespace) and its layout hash. Without a
// lookup no script is found, so script entries are ignored.
typedef bool (*AssetBundleScriptHashLookup)(const AssetBundleScriptInfo& script, std::string& outFullName,
                                            uint32_t& outHash);
void SetAssetBundleScriptHashLookup(AssetBundleScriptHashLookup lookup);
