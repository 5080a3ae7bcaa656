namespace VaravEngine
{
    // The font's managed side as the rebuild callback finds it; it counts its calls and then throws,
    // which the engine must discard.
    public sealed class Font : Object
    {
        public static int rebuilds;
        public static int lastInstanceID;

        private void InvokeFontTextureRebuildCallback_Internal()
        {
            rebuilds++;
            lastInstanceID = GetInstanceID();
            throw new System.InvalidOperationException("thrown by the rebuild callback");
        }
    }
}
