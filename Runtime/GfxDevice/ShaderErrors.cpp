/*
 * Keeps the records in a std::set, so that one insertion both sorts and drops duplicates, and the
 * queries simply walk it.
 */
#include "Runtime/GfxDevice/ShaderErrors.h"

#include <tuple>

bool ShaderErrors::ShaderError::operator<(const ShaderError& o) const
{
    // All seven fields take part: with one left out, records differing only there would count as
    // equal and the second would be dropped.
    return std::tie(warning, file, line, platform, message, messageDetails, programError) <
           std::tie(o.warning, o.file, o.line, o.platform, o.message, o.messageDetails, o.programError);
}

void ShaderErrors::Add(const std::string& message, int line, bool warning, bool programError)
{
    ShaderError error;
    error.message = message;
    error.platform = -1;
    error.line = line;
    error.warning = warning;
    error.programError = programError;
    m_Errors.insert(error);
}

void ShaderErrors::ClearNonProgramErrors()
{
    // The loop continues from erase's return value, because the erased iterator is no longer
    // valid.
    for (ErrorContainer::iterator it = m_Errors.begin(); it != m_Errors.end();)
        it = it->programError ? std::next(it) : m_Errors.erase(it);
}

bool ShaderErrors::HasErrors() const
{
    for (const ShaderError& error : m_Errors)
        if (!error.warning)
            return true;
    return false;
}
