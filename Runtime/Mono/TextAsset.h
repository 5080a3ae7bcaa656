#pragma once
// A block of text or raw bytes imported into the application's data; scripts read it as a string
// or as bytes. Script assets and shaders keep their source in the same field.
//
// The name field that every named asset shares is carried here until the engine has a common
// named-object base; the stored form is the same (m_Name, then this class's fields).

#include <string>

#include "Runtime/Core/GameCode/EditorExtension.h"

class TextAsset : public EditorExtension
{
    DECLARE_OBJECT_CLASS(TextAsset, EditorExtension, 49)
public:
    TextAsset(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override { m_Name = name != nullptr ? name : ""; }

    // Text that is not valid UTF-8 is kept as is only on request; otherwise only its bytes up to
    // 126 are kept, so that scripts can always read it as a string. Always true.
    virtual bool SetRawText(const std::string& text, bool keepAsIs);
    virtual bool SetText(const std::string& text) { return SetRawText(text, false); }
    // The name the content declares (a script's class, a shader's name); empty here.
    virtual const std::string& GetDeclaredName();

    void SetScriptText(const std::string& text) { m_Script = text; }
    const std::string& GetScriptText() const { return m_Script; }
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& path) { m_PathName = path; }

protected:
    std::string m_Name;
    std::string m_PathName;
    std::string m_Script;
};

// "VaravEngine.TextAsset::get_text" and "VaravEngine.TextAsset::get_bytes".
void RegisterTextAssetBindings();
