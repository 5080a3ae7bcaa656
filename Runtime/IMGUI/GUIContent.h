#pragma once
// What a control shows: its text, tooltip and image (a texture's instance id, 0 for none). The GUI
// makes one per internal call from the script's content and never keeps it: the texts may borrow
// the script's strings.

#include "Runtime/Core/Utilities/UTF16String.h"

struct GUIContent
{
    UTF16String text;
    UTF16String tooltip;
    int image = 0;
};
