#pragma once
// The image module's one entry. Texture formats, pixel conversion and image buffers are plain
// functions and types with no classes, hooks or start-up of their own, so nothing registers here;
// no Scripting/ folder either, as scripts see images only through the texture classes.
void InitializeGraphicsModule();
