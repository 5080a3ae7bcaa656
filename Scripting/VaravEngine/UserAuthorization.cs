using System;

namespace VaravEngine
{
    // What a script asks the user to allow; the values combine. The engine grants by these bits.
    [Flags]
    public enum UserAuthorization
    {
        WebCam = 1,
        Microphone = 2
    }
}
