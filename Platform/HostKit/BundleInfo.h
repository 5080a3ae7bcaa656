#pragma once
// The application bundle's information keys ("UIStatusBarHidden", "UIStatusBarStyle", ...): text
// values, none set unless the host or a test sets them. Main thread.

#include <string>

// Null when the key is absent.
const std::string* GetBundleInfoValue(const std::string& key);
void SetBundleInfoValue(const std::string& key, const std::string& value);
void RemoveBundleInfoValue(const std::string& key);
// A property-list boolean: "YES", "true" or a non-zero number.
bool BundleInfoBool(const std::string& value);
