#pragma once
// The engine's key-code vocabulary: codes 0 to 569 shared by the input manager, the platform layer
// and the input bindings (keyboard keys, mouse buttons 323-329, joystick buttons 330-569 as 12
// rows of 20, row 0 standing for any joystick), and the unique name of each listed code. The two
// maps are filled once; a lookup before the explicit fill fills them itself.

#include <string>

enum
{
    kKeyCodeCount = 570,
    kFirstMouseButtonKeyCode = 323,
    kFirstJoystickButtonKeyCode = 330,
    kJoystickButtonsPerRow = 20,
    kJoystickRowCount = 12
};

inline bool IsValidKeyCode(int code)
{
    return code >= 0 && code < kKeyCodeCount;
}

// 0 for a name that is not in the table; names match exactly (letter case included).
int KeyNameToKeyCode(const std::string& name);
// Empty for a code without a name, including any code outside 0-569.
const std::string& KeyCodeToName(int code);

void InitializeKeyNames();
void CleanupKeyNames();
