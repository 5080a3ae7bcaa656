using System;
using System.Diagnostics;
using System.Reflection;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Services
{
    [TestFixture]
    public class StackTraceUtilityTest
    {
        static readonly Type Utility = typeof(StackTraceUtility);

        static object CallStatic(string name, params object[] args)
        {
            MethodInfo m = Utility.GetMethod(name, BindingFlags.Static | BindingFlags.NonPublic | BindingFlags.Public);
            try
            {
                return m.Invoke(null, args);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        static string Postprocess(string text, bool strip)
        {
            return (string)CallStatic("PostprocessStacktrace", text, strip);
        }

        static void Extract(object exception, out string message, out string trace)
        {
            object[] args = { exception, null, null };
            MethodInfo m = Utility.GetMethod("ExtractStringFromExceptionInternal", BindingFlags.Static | BindingFlags.NonPublic);
            try
            {
                m.Invoke(null, args);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
            message = (string)args[1];
            trace = (string)args[2];
        }

        static Exception Thrown(Func<Exception> make)
        {
            try
            {
                throw make();
            }
            catch (Exception e)
            {
                return e;
            }
        }

        [SetUp]
        public void ResetFolder()
        {
            CallStatic("SetProjectFolder", "");
        }

        [Test]
        public void InnerExceptionsGiveTheInnermostMessageAndRethrowLines()
        {
            Exception innermost = Thrown(() => new InvalidOperationException("deepest"));
            Exception middle = Thrown(() => new ArgumentException("middle", innermost));
            Exception outer = Thrown(() => new VaravException("outer", middle));
            string message, trace;
            Extract(outer, out message, out trace);
            Assert.AreEqual("InvalidOperationException: deepest", message);
            int first = trace.IndexOf("Rethrow as ArgumentException: middle\n");
            int second = trace.IndexOf("Rethrow as VaravException: outer\n");
            Assert.GreaterOrEqual(first, 0, trace);
            Assert.Greater(second, first, trace);
            StringAssert.Contains("StackTraceUtilityTest:InnerExceptionsGiveTheInnermostMessageAndRethrowLines", trace);
        }

        [TestCase("   ")]
        [TestCase("")]
        public void BlankMessageLeavesTheBareTypeName(string text)
        {
            string message, trace;
            Extract(Thrown(() => new VaravException(text)), out message, out trace);
            Assert.AreEqual("VaravException", message);
        }

        [Test]
        public void ExtractionRefusesNullAndNonExceptions()
        {
            string message, trace;
            Assert.Throws<ArgumentException>(() => Extract(null, out message, out trace));
            Assert.Throws<ArgumentException>(() => Extract("not an exception", out message, out trace));
        }

        [Test]
        public void ExtractStringJoinsMessageAndTrace()
        {
            string text = StackTraceUtility.ExtractStringFromException(Thrown(() => new VaravException("joined")));
            StringAssert.StartsWith("VaravException: joined\n", text);
        }

        [Test]
        public void PostprocessOfNullIsEmpty()
        {
            Assert.AreEqual("", Postprocess(null, true));
        }

        [Test]
        public void RuntimeFramesBecomeEngineFrames()
        {
            string raw = "  at Game.Player.Jump (System.Int32 height) [0x00012] in C:\\Project\\Assets\\Player.cs:42 \n" +
                         "  at (wrapper managed-to-native) Game.Native:Call ()\n\n";
            Assert.AreEqual("Game.Player.Jump (System.Int32 height) (at C:/Project/Assets/Player.cs:42)\n", Postprocess(raw, false));
        }

        [TestCase("at (wrapper remoting-invoke) Game.Remote:Call ()", false)]
        [TestCase("at (wrapper delegate-end-invoke) Game.Handler:EndInvoke ()", false)]
        [TestCase("Debug:Internal_Log(Int32, String, Object)", false)]
        [TestCase("[Native frame]", true)]
        public void DroppedLines(string line, bool onlyWhenStripping)
        {
            string raw = line + "\nGame.Player:Jump()\n";
            Assert.AreEqual("Game.Player:Jump()\n", Postprocess(raw, true));
            Assert.AreEqual(onlyWhenStripping ? line + "\nGame.Player:Jump()\n" : "Game.Player:Jump()\n", Postprocess(raw, false));
        }

        [Test]
        public void ProjectFolderIsRemovedFromFrames()
        {
            CallStatic("SetProjectFolder", "/home/build/");
            string raw = "Game.Player:Jump() (at /home/build/Assets/Player.cs:42)\n";
            Assert.AreEqual("Game.Player:Jump() (at Assets/Player.cs:42)\n", Postprocess(raw, true));
        }

        [Test]
        public void StrippingStopsAtTheCaptureFrameAndFoldsSystemFrames()
        {
            string raw = "System.Collections.List:Sort() (at list.cs:1)\n" +
                         "System.Linq.Enumerable:Run() (at linq.cs:2)\n" +
                         "Game.Player:Jump() (at Assets/Player.cs:42)\n" +
                         "VaravEngine.StackTraceUtility:ExtractStackTrace ()\n" +
                         "Game.Later:Never()\n";
            Assert.AreEqual("System.Linq.Enumerable:Run()\nGame.Player:Jump() (at Assets/Player.cs:42)\n", Postprocess(raw, true));
        }

        [Test]
        public void FormattedTraceSkipsFramesWithoutADeclaringType()
        {
            string text = StackTraceUtility.ExtractStackTrace();
            foreach (string line in text.Split('\n'))
            {
                if (line.Length != 0)
                    StringAssert.Contains(":", line);
            }
            StringAssert.Contains("VaravTests.Services.StackTraceUtilityTest:FormattedTraceSkipsFramesWithoutADeclaringType()", text);
        }

        [Test]
        public void FormattedFramesNameParameterTypes()
        {
            string text = FormatHere(1, "x");
            StringAssert.Contains("StackTraceUtilityTest:FormatHere(Int32, String)", text);
        }

        static string FormatHere(int a, string b)
        {
            return (string)CallStatic("ExtractFormattedStackTrace", new StackTrace(0, true));
        }
    }
}
