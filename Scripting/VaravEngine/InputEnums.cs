namespace VaravEngine
{
    // The platform's device orientation, carried unchanged.
    public enum DeviceOrientation
    {
        Unknown = 0,
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeLeft = 3,
        LandscapeRight = 4,
        FaceUp = 5,
        FaceDown = 6
    }

    // Stored and returned by the input manager as it stands.
    public enum IMECompositionMode
    {
        Auto = 0,
        On = 1,
        Off = 2
    }

    // The input manager's key codes; valid codes are 1 to 569, mouse button n is 323 + n.
    public enum KeyCode
    {
        None = 0,
        Mouse0 = 323,
        Mouse1 = 324,
        Mouse2 = 325,
        Mouse3 = 326,
        Mouse4 = 327,
        Mouse5 = 328,
        Mouse6 = 329
    }

    public enum LocationServiceStatus
    {
        Stopped = 0,
        Initializing = 1,
        Running = 2,
        Failed = 3
    }
}
