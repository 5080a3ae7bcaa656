#pragma once
// Shader property names interned once into 32-bit handles, so that sheets, materials and programs
// compare integers. The two top bits tell the class: 00 an ordinary name numbered in order of
// first use, 01 a built-in vector, 10 a built-in matrix and 11 a built-in texture of the graphics
// device, whose low 30 bits are the position in the device's table. -1 is no name.
// Main thread only: the table is not locked.

#include <cstdint>
#include <string>

enum
{
    kFastPropertyNameClassMask = int(0xC0000000u),
    kFastPropertyNameBuiltinVector = 0x40000000,
    kFastPropertyNameBuiltinMatrix = int(0x80000000u),
    kFastPropertyNameBuiltinTexture = int(0xC0000000u),
    kFastPropertyNameIndexMask = 0x3FFFFFFF
};

struct FastPropertyName
{
    int index;

    FastPropertyName() : index(-1) {}
    explicit FastPropertyName(int handle) : index(handle) {}

    // Interns the text (NUL-terminated) and returns its handle; equal texts give equal handles.
    int FromString(const char* name);
    int FromString(const std::string& name) { return FromString(name.c_str()); }
    // "<noninit>" for -1 and for an ordinary handle that no interned name carries.
    const char* GetName() const { return GetName(index); }
    static const char* GetName(int handle);
    // The handle of the interned name whose PropertyNameHash is the given value, the last in text
    // order when several share it; -1 when none or before any name was interned.
    static int FromHash(uint32_t hash);
    // Frees the table at shutdown; the ordinary-name counter keeps counting.
    static void Cleanup();

    bool IsValid() const { return index != -1; }
    // Values above 0x3FFFFFFF live in the device's built-in parameter storage.
    bool IsBuiltin() const { return index != -1 && uint32_t(index) > uint32_t(kFastPropertyNameIndexMask); }
    bool IsBuiltinVector() const { return IsValid() && (index & kFastPropertyNameClassMask) == kFastPropertyNameBuiltinVector; }
    bool IsBuiltinMatrix() const { return IsValid() && (index & kFastPropertyNameClassMask) == kFastPropertyNameBuiltinMatrix; }
    bool IsBuiltinTexture() const { return IsValid() && (index & kFastPropertyNameClassMask) == kFastPropertyNameBuiltinTexture; }
    int BuiltinIndex() const { return index & kFastPropertyNameIndexMask; }

    bool operator==(const FastPropertyName& other) const { return index == other.index; }
    bool operator!=(const FastPropertyName& other) const { return index != other.index; }
    bool operator<(const FastPropertyName& other) const { return index < other.index; }

    // Serialized as "FastPropertyName" { name "string" }; reading interns the text.
    static const char* GetTypeString() { return "FastPropertyName"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        std::string name;
        if (!transfer.IsReading() && index != -1)
            name = GetName();
        transfer.Transfer(name, "name");
        if (transfer.IsReading())
            FromString(name.c_str());
    }
};

// CRC-32 of the name's bytes (zlib's), low 28 bits; the animation bindings keep flags in the top four.
uint32_t PropertyNameHash(const char* name);
inline uint32_t PropertyNameHash(const std::string& name) { return PropertyNameHash(name.c_str()); }

// Shorthand for a handle interned from a literal.
inline FastPropertyName MakePropertyName(const char* name)
{
    FastPropertyName n;
    n.FromString(name);
    return n;
}
