#pragma once
// URLs may carry a user name and password or tokens in their query: log lines show them without.

#include <string>

std::string URLForLog(const std::string& url);
