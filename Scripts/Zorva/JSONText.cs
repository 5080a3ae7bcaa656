namespace qor
{
    /// <summary>The entry point of the floor plan's JSON reading.</summary>
    public static class JSONText
    {
        public static JSONNode Parse(string text)
        {
            return JSONNode.Parse(text);
        }

        /// <summary>Null when the text would be parsed; else why not, without building it.</summary>
        public static string Measure(string text)
        {
            return JSONTextReader.Measure(text);
        }

        /// <summary>As Measure, over the text's UTF-8 bytes.</summary>
        public static string Measure(byte[] utf8)
        {
            return JSONTextReader.Measure(utf8);
        }
    }
}
