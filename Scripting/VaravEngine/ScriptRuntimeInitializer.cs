namespace VaravEngine
{
    // Run once when the script runtime starts: console output goes into the engine log.
    static class ScriptRuntimeInitializer
    {
        public static void Init()
        {
            VaravLogWriter.Init();
        }
    }
}
