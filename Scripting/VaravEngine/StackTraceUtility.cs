using System;
using System.Diagnostics;
using System.Reflection;
using System.Text;

namespace VaravEngine
{
    // Turns managed exceptions and stack frames into the text that the engine shows with a log
    // entry. The engine finds these members by name.
    public static class StackTraceUtility
    {
        const string kNewLine = "\n";
        const string kMessageSeparator = ": ";
        const string kRethrowPrefix = "Rethrow as ";
        const string kNamespaceSeparator = ".";
        const string kMemberSeparator = ":";
        const string kParametersOpen = "(";
        const string kParameterSeparator = ", ";
        const string kClose = ")";
        // The engine's log takes an entry's file and line from the text after "(at ".
        const string kFileOpen = " (at ";

        static readonly string[] kSystemFramePrefixes =
        {
            "VaravEngine.", "VaravEditor.", "System.", "VaravScript.Lang.", "Mono.Xml.", "VaravEngine.SetupCoroutine"
        };

        const string kDroppedLinePrefix = "Debug:Internal";
        const string kStackCaptureFrame = "VaravEngine.StackTraceUtility:ExtractStackTrace ()";
        const string kSystemFrameCut = " (at";
        const string kNativeTransition = "(wrapper managed-to-native)";
        const string kRemotingInvoke = "(wrapper remoting-invoke)";
        const string kDelegateEndInvoke = "(wrapper delegate-end-invoke)";
        const string kBracketOpen = "[";
        const string kBracketClose = "]";
        const string kRuntimeFramePrefix = "at ";
        const string kILOffsetStart = "[0x";
        const string kUnknownFile = "(at <filename unknown>:0)";
        // Left by the offset removal between the parameter list and the file.
        const string kRuntimeFileMarker = "  in ";

        const string kLoggerClass = "Debug";
        const string kLoggerNamespace = "VaravEngine";

        static string projectFolder = "";

        static void SetProjectFolder(string folder)
        {
            projectFolder = folder;
        }

        public static string ExtractStackTrace()
        {
            StackTrace trace = new StackTrace(1, true);
            return ExtractFormattedStackTrace(trace);
        }

        static bool IsSystemStacktraceType(object name)
        {
            string line = (string)name;
            foreach (string prefix in kSystemFramePrefixes)
            {
                if (line.StartsWith(prefix))
                    return true;
            }
            return false;
        }

        public static string ExtractStringFromException(object exception)
        {
            string message;
            string stackTrace;
            ExtractStringFromExceptionInternal(exception, out message, out stackTrace);
            return message + kNewLine + stackTrace;
        }

        static void ExtractStringFromExceptionInternal(object exceptionObject, out string message, out string stackTrace)
        {
            if (exceptionObject == null)
                throw new ArgumentException("ExtractStringFromException called with null exception");
            Exception exception = exceptionObject as Exception;
            if (exception == null)
                throw new ArgumentException("ExtractStringFromException called with an exception that was not of type System.Exception");

            StringBuilder builder = new StringBuilder(exception.StackTrace == null ? 512 : exception.StackTrace.Length * 2);
            message = "";
            string combined = "";
            while (exception != null)
            {
                if (combined.Length == 0)
                    combined = exception.StackTrace;
                else
                    combined = exception.StackTrace + kNewLine + combined;

                string line = exception.GetType().Name;
                string text = exception.Message ?? "";
                if (text.Trim().Length != 0)
                    line = line + kMessageSeparator + text;
                message = line;
                if (exception.InnerException != null)
                    combined = kRethrowPrefix + line + kNewLine + combined;
                exception = exception.InnerException;
            }
            builder.Append(combined + kNewLine);
            builder.Append(ExtractFormattedStackTrace(new StackTrace(1, true)));
            stackTrace = builder.ToString();
        }

        static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return String.Empty;

            string[] lines = oldString.Split('\n');
            StringBuilder builder = new StringBuilder(oldString.Length);
            for (int i = 0; i < lines.Length; i++)
                lines[i] = lines[i].Trim();

            for (int i = 0; i < lines.Length; i++)
            {
                string line = lines[i];
                if (line.Length == 0 || line[0] == '\n' || line.StartsWith(kDroppedLinePrefix))
                    continue;
                if (stripEngineInternalInformation && line.StartsWith(kStackCaptureFrame))
                    break;
                if (stripEngineInternalInformation && i < lines.Length - 1 && IsSystemStacktraceType(line))
                {
                    if (IsSystemStacktraceType(lines[i + 1]))
                        continue;
                    int cut = line.IndexOf(kSystemFrameCut);
                    if (cut != -1)
                        line = line.Substring(0, cut);
                }
                if (line.IndexOf(kNativeTransition) != -1 || line.IndexOf(kRemotingInvoke) != -1 ||
                    line.IndexOf(kDelegateEndInvoke) != -1)
                    continue;
                if (stripEngineInternalInformation && line.StartsWith(kBracketOpen) && line.EndsWith(kBracketClose))
                    continue;
                if (line.StartsWith(kRuntimeFramePrefix))
                    line = line.Remove(0, 3);

                int spanStart = line.IndexOf(kILOffsetStart);
                int spanEnd = -1;
                if (spanStart != -1)
                    spanEnd = line.IndexOf(kBracketClose, spanStart);
                if (spanStart != -1 && spanEnd > spanStart)
                    line = line.Remove(spanStart, spanEnd - spanStart + 1);

                line = line.Replace(kUnknownFile, "");
                if (projectFolder.Length != 0)
                    line = line.Replace(projectFolder, "");
                line = line.Replace('\\', '/');

                int marker = line.LastIndexOf(kRuntimeFileMarker);
                if (marker != -1)
                {
                    line = line.Remove(marker, kRuntimeFileMarker.Length);
                    line = line.Insert(marker, kFileOpen);
                    line = line + kClose;
                }
                builder.Append(line + kNewLine);
            }
            return builder.ToString();
        }

        internal static string ExtractFormattedStackTrace(StackTrace stackTrace)
        {
            StringBuilder builder = new StringBuilder(255);
            for (int i = 0; i < stackTrace.FrameCount; i++)
            {
                StackFrame frame = stackTrace.GetFrame(i);
                MethodBase method = frame.GetMethod();
                if (method == null)
                    continue;
                Type type = method.DeclaringType;
                if (type == null)
                    continue;

                string ns = type.Namespace;
                if (ns != null && ns.Length != 0)
                {
                    builder.Append(ns);
                    builder.Append(kNamespaceSeparator);
                }
                builder.Append(type.Name);
                builder.Append(kMemberSeparator);
                builder.Append(method.Name);
                builder.Append(kParametersOpen);
                ParameterInfo[] parameters = method.GetParameters();
                for (int p = 0; p < parameters.Length; p++)
                {
                    if (p != 0)
                        builder.Append(kParameterSeparator);
                    builder.Append(parameters[p].ParameterType.Name);
                }
                builder.Append(kClose);

                string file = frame.GetFileName();
                if (file != null && !(type.Name == kLoggerClass && type.Namespace == kLoggerNamespace))
                {
                    builder.Append(kFileOpen);
                    if (projectFolder.Length != 0 && file.StartsWith(projectFolder))
                        file = file.Substring(projectFolder.Length);
                    builder.Append(file);
                    builder.Append(kMemberSeparator);
                    builder.Append(frame.GetFileLineNumber().ToString());
                    builder.Append(kClose);
                }
                builder.Append(kNewLine);
            }
            return builder.ToString();
        }
    }
}
