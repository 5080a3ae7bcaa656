namespace VaravEngine
{
    // The device generation code; 0 when the model is not known.
    public enum iPhoneGeneration
    {
        Unknown = 0,
        iPad2Gen = 10
    }
}
