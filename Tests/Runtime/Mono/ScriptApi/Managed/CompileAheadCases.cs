namespace ScriptApiScripts
{
    // Classes only the compile-ahead cases touch. The runtime runs a class's static constructor
    // when it compiles a method of the class, so a mark shows a compile nothing called.
    public static class CompileAheadMarks
    {
        public static bool Ahead;
        public static bool OnWorker;

        public static bool AheadMarked() { return Ahead; }
        public static bool OnWorkerMarked() { return OnWorker; }
    }

    public static class CompiledAhead
    {
        static readonly int seed;

        static CompiledAhead()
        {
            seed = 3;
            CompileAheadMarks.Ahead = true;
        }

        public static int Value() { return seed * 2; }
    }

    public static class CompiledOnWorker
    {
        static readonly int seed;

        static CompiledOnWorker()
        {
            seed = 5;
            CompileAheadMarks.OnWorker = true;
        }

        public static int Value() { return seed * 2; }
    }

    public static class RecordedCases
    {
        public static int WhileRecording() { return 1; }
        public static int AfterFinishing() { return 2; }
        public static int ClosesTheWindow() { return 3; }
        public static T Generic<T>(T value) { return value; }
    }

    public abstract class AbstractCase
    {
        public abstract int Value();
    }
}
