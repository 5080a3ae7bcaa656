#pragma once
// URLs may carry a user name and password or tokens in their query: log lines show them without.

#include <string>

// The URL a download actually asks for: one without a scheme is taken as "http://".
std::string NormalizeWWWURL(const std::string& url);

// The normalised URL without user information, query and fragment. Normalising comes first, so a
// scheme-less "user:password@host/path" loses its user information like any other.
std::string URLForLog(const std::string& url);
