#pragma once
// The system version the host reports, a setting ("7.0" unless set), and the comparison of
// version texts by their runs of digits: "10.0" is later than "7.0", "6.1" later than "6.0".

#include <string>

const std::string& GetHostSystemVersion();
void SetHostSystemVersion(const std::string& version);
// Negative when a is earlier, 0 when the same, positive when later. Runs of digits compare by
// value, other characters by their code; a text that runs out first is the earlier one.
int CompareVersionTexts(const std::string& a, const std::string& b);
