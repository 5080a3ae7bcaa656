/*
 * Builds and serves the two-way table between key codes and key names. The code-to-name array is
 * filled first, range by range, and the reverse map is derived from it, so both directions agree.
 * Each lookup goes through one accessor that builds the tables when they do not exist yet, which
 * also makes them usable again after a cleanup.
 */
#include "Runtime/Player/Input/KeyNames.h"

#include <unordered_map>

#include "Runtime/Core/Utilities/Word.h"

namespace
{
struct KeyNameMaps
{
    std::string codeToName[kKeyCodeCount];
    std::unordered_map<std::string, int> nameToCode;
};

KeyNameMaps* gMaps = nullptr;
const std::string gNoName;

void Name(KeyNameMaps& maps, int code, const std::string& name)
{
    // The code is not checked, so callers must stay within 0 to 569.
    maps.codeToName[code] = name;
}

void FillCodeToName(KeyNameMaps& maps)
{
    static const struct
    {
        int code;
        const char* name;
    } kSingles[] = {{8, "backspace"}, {9, "tab"}, {12, "clear"}, {13, "return"}, {19, "pause"}, {27, "escape"},
                    {32, "space"},    {127, "delete"}};
    for (const auto& key : kSingles)
        Name(maps, key.code, key.name);

    // Printable characters name themselves.
    for (int c = 33; c <= 64; ++c)
        if (c != 37)
            Name(maps, c, std::string(1, static_cast<char>(c)));
    for (int c = 91; c <= 122; ++c)
        Name(maps, c, std::string(1, static_cast<char>(c)));

    // Covers 160 to 255; the digits in square brackets follow at 256 to 265.
    for (int i = 0; i < 96; ++i)
        Name(maps, 160 + i, FormatString("world %d", i));
    for (int i = 0; i < 10; ++i)
        Name(maps, 256 + i, FormatString("[%d]", i));

    static const char* const kKeypadAndCursor[] = {"[.]",  "[/]",    "[*]", "[-]",    "[+]",     "enter",
                                                   "equals", "up",   "down", "right", "left",    "insert",
                                                   "home", "end",    "page up", "page down"};
    // The position in the list sets the code: "[.]" is 266, "up" is 273 and "page down" is 281.
    // Inserting an entry would shift every name after it.
    for (int i = 0; i < 16; ++i)
        Name(maps, 266 + i, kKeypadAndCursor[i]);
    for (int i = 0; i < 15; ++i)
        Name(maps, 282 + i, FormatString("f%d", i + 1));

    static const char* const kModifiers[] = {"numlock",   "caps lock",  "scroll lock", "right shift", "left shift",
                                             "right ctrl", "left ctrl", "right alt",   "left alt",    "right cmd",
                                             "left cmd",  "left super", "right super", "alt gr",      "compose",
                                             "help",      "print screen", "sys req",   "break",       "menu",
                                             "power",     "euro",       "undo"};
    for (int i = 0; i < 23; ++i)
        Name(maps, 300 + i, kModifiers[i]);

    for (int i = 0; i < 7; ++i)
        Name(maps, kFirstMouseButtonKeyCode + i, FormatString("mouse %d", i));
    for (int row = 0; row < kJoystickRowCount; ++row)
        for (int button = 0; button < kJoystickButtonsPerRow; ++button)
        {
            // Row 2, button 5 gives 330 + 40 + 5 = 375, named "joystick 2 button 5". The last one,
            // row 11 button 19, is 569, the highest valid code.
            const int code = kFirstJoystickButtonKeyCode + kJoystickButtonsPerRow * row + button;
            Name(maps, code, row == 0 ? FormatString("joystick button %d", button)
                                      : FormatString("joystick %d button %d", row, button));
        }
}

KeyNameMaps& Maps()
{
    if (gMaps == nullptr)
        InitializeKeyNames();
    return *gMaps;
}
}

void InitializeKeyNames()
{
    if (gMaps != nullptr)
        return;
    gMaps = new KeyNameMaps();
    FillCodeToName(*gMaps);
    for (int code = 0; code < kKeyCodeCount; ++code)
        if (!gMaps->codeToName[code].empty())
            gMaps->nameToCode.emplace(gMaps->codeToName[code], code);
}

void CleanupKeyNames()
{
    delete gMaps;
    // The reset pointer makes the next lookup fill the tables again instead of reading freed
    // memory.
    gMaps = nullptr;
}

int KeyNameToKeyCode(const std::string& name)
{
    const KeyNameMaps& maps = Maps();
    auto found = maps.nameToCode.find(name);
    // 0 can stand for "not found" because code 0 is given no name, and the axis code treats 0 as
    // no key.
    return found == maps.nameToCode.end() ? 0 : found->second;
}

// The reference points into the table and is valid until CleanupKeyNames; a caller that keeps the
// name longer has to copy it.
const std::string& KeyCodeToName(int code)
{
    if (!IsValidKeyCode(code))
        return gNoName;
    return Maps().codeToName[code];
}
