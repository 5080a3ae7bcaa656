namespace qor
{
    /// <summary>The entry point of the floor plan's JSON reading.</summary>
    public static class JSONText
    {
        public static JSONNode Parse(string text)
        {
            return JSONNode.Parse(text);
        }
    }
}
