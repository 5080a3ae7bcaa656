namespace VaravEngine
{
    internal static class StringFormatHelper
    {
        public static string Format(string format, params object[] args)
        {
            return string.Format(format, args);
        }
    }
}
