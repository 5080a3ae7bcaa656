#pragma once
// The errors and warnings of one shader's parse and build, kept in a fixed order: errors before
// warnings, then by file, line, platform and message. An equal record is kept once.

#include <set>
#include <string>

class ShaderErrors
{
public:
    struct ShaderError
    {
        std::string message;
        std::string messageDetails;
        std::string file;
        int platform; // -1: all
        int line;     // -1: none
        bool warning;
        bool programError;

        bool operator<(const ShaderError& other) const;
    };
    typedef std::set<ShaderError> ErrorContainer;

    void Add(const std::string& message, int line, bool warning, bool programError = false);
    void Add(const ShaderError& error) { m_Errors.insert(error); }
    void ClearNonProgramErrors();
    void Clear() { m_Errors.clear(); }
    bool HasErrors() const;
    bool IsEmpty() const { return m_Errors.empty(); }
    const ErrorContainer& GetErrors() const { return m_Errors; }

private:
    ErrorContainer m_Errors;
};
