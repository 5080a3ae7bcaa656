using System;
using System.Collections.Generic;

namespace VaravEngine
{
    // Exceptions whose trace a test chooses, so that file and line extraction can be checked
    // without debug symbols.
    public class TracedException : Exception
    {
        public readonly string Trace;
        public TracedException(string message, string trace) : base(message) { Trace = trace; }
    }

    public static class StackTraceUtility
    {
        public static string ProjectFolder;
        public static int PostprocessCalls;
        public static bool ThrowWhilePostprocessing;
        public static bool ThrowWhileExtracting;

        public static void SetProjectFolder(string folder) { ProjectFolder = folder; }

        public static string ExtractStackTrace() { return Environment.StackTrace; }

        public static string PostprocessStacktrace(string trace, bool stripEngineInternals)
        {
            PostprocessCalls++;
            if (ThrowWhilePostprocessing)
                throw new InvalidOperationException("postprocess");
            return trace;
        }

        static void ExtractStringFromExceptionInternal(object exception, out string message, out string stackTrace)
        {
            if (ThrowWhileExtracting)
                throw new FormatException("extract");
            Exception e = (Exception)exception;
            message = e.GetType().Name + ": " + e.Message;
            TracedException traced = e as TracedException;
            stackTrace = traced != null ? traced.Trace : (e.StackTrace ?? "");
        }
    }

    public static class UnhandledExceptionHandler
    {
        public static int RegisterCalls;
        static void RegisterUECatcher() { RegisterCalls++; }
    }
}

namespace VaravEngine
{
    public static class Application
    {
        public static int LogCalls;
        public static string LastMessage;
        public static int LastType;

        static void CallLogCallback(string message, string stackTrace, int type)
        {
            LogCalls++;
            LastMessage = message;
            LastType = type;
        }
    }
}
