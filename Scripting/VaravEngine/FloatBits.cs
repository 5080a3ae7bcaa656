namespace VaravEngine
{
    // The hash codes of the maths types use the raw single pattern, so +0 and -0 hash apart.
    internal static class FloatBits
    {
        public static unsafe int Of(float value)
        {
            return *(int*)&value;
        }
    }
}
