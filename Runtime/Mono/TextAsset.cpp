#include "Runtime/Mono/TextAsset.h"

#include <cstring>

#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"

namespace
{
const TransferMetaFlags kHideInEditorMetaFlag = 0x1;
}

template <class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Name, "m_Name", kHideInEditorMetaFlag);
    transfer.Transfer(m_Script, "m_Script", kHideInEditorMetaFlag);
    transfer.Transfer(m_PathName, "m_PathName", kHideInEditorMetaFlag);
}

// Shaders and other text assets run this body as their base part.
template void TextAsset::Transfer(BinaryWriteTransfer&);
template void TextAsset::Transfer(BinaryReadTransfer&);
template void TextAsset::Transfer(ReferenceRemapTransfer&);
template void TextAsset::Transfer(TypeTreeTransfer&);

IMPLEMENT_OBJECT_CLASS(TextAsset)

void TextAsset::SerializeWrite(BinaryWriteTransfer& transfer) { Transfer(transfer); }
void TextAsset::SerializeRead(BinaryReadTransfer& transfer) { Transfer(transfer); }
// A text asset refers to no other object.
void TextAsset::SerializeRemapPPtrs(ReferenceRemapTransfer& transfer) { Super::Transfer(transfer); }
void TextAsset::SerializeTypeTree(TypeTreeTransfer& transfer)
{
    transfer.BeginField("Base", TextAsset::GetClassStringStatic(), this, 0);
    Transfer(transfer);
    transfer.EndField();
}

bool TextAsset::SetRawText(const std::string& text, bool keepAsIs)
{
    m_Script = text;
    if (keepAsIs || IsValidUtf8(text.data(), text.size()))
        return true;
    m_Script.clear();
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 126)
            m_Script += c;
    return true;
}

const std::string& TextAsset::GetDeclaredName()
{
    static const std::string empty;
    return empty;
}

namespace
{
VARAV_RAISES_MANAGED_EXCEPTION TextAsset& TextAssetOrRaise(MonoObject* self)
{
    Object* object = GetEngineObjectOfManagedObject(self, TextAsset::GetClassIDStatic());
    if (object == nullptr)
        RaiseNullException(self, nullptr);
    return *static_cast<TextAsset*>(object);
}

// Content that is not valid UTF-8 reads as the empty string rather than null.
VARAV_RAISES_MANAGED_EXCEPTION MonoString* TextAsset_get_text(MonoObject* self)
{
    return NewManagedString(TextAssetOrRaise(self).GetScriptText().c_str());
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* TextAsset_get_bytes(MonoObject* self)
{
    const std::string& bytes = TextAssetOrRaise(self).GetScriptText();
    MonoManager* manager = GetMonoManagerIfExists();
    MonoClass* byteClass = manager != nullptr ? manager->GetClassTable().GetClass(kManagedByte) : nullptr;
    MonoArray* array = NewManagedArray(byteClass != nullptr ? byteClass : mono_get_byte_class(), bytes.size());
    if (!bytes.empty())
        std::memcpy(ManagedArrayElementAddress(array, 0, 1), bytes.data(), bytes.size());
    return array;
}
} // namespace

void RegisterTextAssetBindings()
{
    mono_add_internal_call("VaravEngine.TextAsset::get_text", reinterpret_cast<const void*>(&TextAsset_get_text));
    mono_add_internal_call("VaravEngine.TextAsset::get_bytes", reinterpret_cast<const void*>(&TextAsset_get_bytes));
}
