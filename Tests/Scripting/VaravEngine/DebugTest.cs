using System;
using System.Reflection;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Services
{
    [TestFixture]
    public class DebugTest
    {
        [SetUp]
        public void ClearLog()
        {
            LogCapture.Clear();
        }

        static void AssertSingleEntry(int mode, string message)
        {
            Assert.AreEqual(1, LogCapture.Count());
            Assert.AreEqual(mode, LogCapture.Mode(0));
            Assert.AreEqual(message, LogCapture.Message(0));
            Assert.AreEqual("", LogCapture.File(0));
            Assert.AreEqual(0, LogCapture.Line(0));
            Assert.AreEqual(0, LogCapture.Context(0));
        }

        [Test]
        public void LevelsMapToModes()
        {
            Debug.Log(12);
            AssertSingleEntry(0x4400, "12");
            LogCapture.Clear();
            Debug.LogWarning("careful");
            AssertSingleEntry(0x4200, "careful");
            LogCapture.Clear();
            Debug.LogError(new Vector2(1, 2));
            AssertSingleEntry(0x4100, "(1.0, 2.0)");
        }

        [Test]
        public void NullMessagesWithoutContextLogThePlaceholder()
        {
            Debug.Log(null);
            AssertSingleEntry(0x4400, "Null");
            LogCapture.Clear();
            Debug.LogError(null);
            AssertSingleEntry(0x4100, "Null");
            LogCapture.Clear();
            Debug.Log(null, null);
            AssertSingleEntry(0x4400, "Null");
        }

        [Test]
        public void NullMessagesThatNeedTheirTextThrowBeforeLogging()
        {
            Assert.Throws<NullReferenceException>(() => Debug.LogWarning(null));
            Assert.Throws<NullReferenceException>(() => Debug.LogWarning(null, null));
            Assert.Throws<NullReferenceException>(() => Debug.LogError(null, null));
            Assert.AreEqual(0, LogCapture.Count());
        }

        [Test]
        public void ContextCarriesItsInstanceID()
        {
            Debug.Log("with context", ObjectHandles.Make(1234, true));
            Assert.AreEqual(1234, LogCapture.Context(0));
        }

        [Test]
        public void ExceptionsAreLoggedWithTheirTraceApart()
        {
            CallbackCapture.Clear();
            ConsoleCapture.Clear();
            try
            {
                throw new VaravException("broken part");
            }
            catch (Exception e)
            {
                Debug.LogException(e, ObjectHandles.Make(-12, true));
            }
            Assert.AreEqual(1, CallbackCapture.Count());
            Assert.AreEqual("VaravException: broken part", CallbackCapture.Message(0));
            Assert.AreEqual(4, CallbackCapture.Type(0));
            string trace = CallbackCapture.StackTrace(0);
            StringAssert.Contains("DebugTest.ExceptionsAreLoggedWithTheirTraceApart () (at ", trace);
            StringAssert.IsMatch(@"\(Filename: [^\n]*DebugTest\.cs Line: [1-9][0-9]*\)", ConsoleCapture.Text());
        }

        [Test]
        public void NullExceptionIsLoggedAsAFailedExtraction()
        {
            Debug.LogException(null);
            Assert.AreEqual(1, LogCapture.Count());
            Assert.AreEqual("Couldn't extract exception string from exception (another exception of class 'ArgumentException' " +
                            "was thrown while processing the stack trace)", LogCapture.Message(0));
        }

        [Test]
        public void UnhandledExceptionsAreLoggedWithEachInnerException()
        {
            Exception e = new InvalidOperationException("outer", new ArgumentException("inner"));
            MethodInfo print = typeof(Debug).Assembly.GetType("VaravEngine.UnhandledExceptionHandler")
                                   .GetMethod("PrintException", BindingFlags.Static | BindingFlags.NonPublic);
            print.Invoke(null, new object[] { "Unhandled Exception: ", e });
            Assert.AreEqual(2, LogCapture.Count());
            Assert.AreEqual(0x4100, LogCapture.Mode(0));
            Assert.AreEqual("Unhandled Exception: " + e.ToString(), LogCapture.Message(0));
            Assert.AreEqual("Inner Exception: " + e.InnerException.ToString(), LogCapture.Message(1));
        }

        [Test]
        public void UnhandledExceptionOffTheMainThreadLetsTheProcessGoOn()
        {
            MethodInfo handler = typeof(Debug).Assembly.GetType("VaravEngine.UnhandledExceptionHandler")
                                     .GetMethod("NativeUnhandledExceptionHandler", BindingFlags.Static | BindingFlags.NonPublic);
            bool returned = false;
            System.Threading.Thread worker = new System.Threading.Thread(() =>
            {
                handler.Invoke(null, null);
                returned = true;
            });
            worker.Start();
            Assert.IsTrue(worker.Join(10000));
            Assert.IsTrue(returned);
        }

        [Test]
        public void PlayerOnlyMembersDoNothing()
        {
            Debug.DrawLine(Vector3.Zero, Vector3.One);
            Debug.DrawRay(Vector3.Zero, Vector3.One, Color.Red);
            Debug.Break();
            Debug.ClearDeveloperConsole();
            Debug.developerConsoleVisible = true;
            Assert.IsFalse(Debug.developerConsoleVisible);
            Assert.AreEqual(0, LogCapture.Count());
            Debug.OpenConsoleFile();
            Assert.AreEqual(1, LogCapture.Count());
            Assert.AreEqual("Opening Console File is not supported on this platform.", LogCapture.Message(0));
        }
    }

    [TestFixture]
    public class VaravLogWriterTest
    {
        [Test]
        public void ConsoleTextReachesTheEngineConsoleWithoutLogEntries()
        {
            System.IO.TextWriter saved = Console.Out;
            try
            {
                VaravLogWriter.Init();
                ConsoleCapture.Clear();
                LogCapture.Clear();
                Console.Write('x');
                Console.WriteLine("caf\u00e9 {0}", 7);
                Console.Write((string)null);
                Assert.AreEqual("xcaf\u00e9 7" + Environment.NewLine, ConsoleCapture.Text());
                Assert.AreEqual(0, LogCapture.Count());
            }
            finally
            {
                Console.SetOut(saved);
            }
        }
    }

    [TestFixture]
    public class EngineExceptionTest
    {
        static readonly Type[] Family =
        {
            typeof(VaravException), typeof(ComponentMissingException), typeof(ReferenceNotAssignedException),
            typeof(DestroyedReferenceException)
        };

        [Test]
        public void EveryConstructorSetsTheHResultAndKeepsTheMessage()
        {
            string defaultMessage = null;
            foreach (Type type in Family)
            {
                Exception plain = (Exception)Activator.CreateInstance(type);
                Exception withMessage = (Exception)Activator.CreateInstance(type, "m");
                Exception inner = new InvalidOperationException("inner");
                Exception withInner = (Exception)Activator.CreateInstance(type, "n", inner);
                foreach (Exception e in new[] { plain, withMessage, withInner })
                    Assert.AreEqual(unchecked((int)0x80004003), e.HResult, type.Name);
                Assert.AreEqual("m", withMessage.Message);
                Assert.AreSame(inner, withInner.InnerException);
                Assert.AreEqual(typeof(Exception), type.BaseType);
                if (defaultMessage == null)
                    defaultMessage = plain.Message;
                Assert.AreEqual(defaultMessage, plain.Message, "one default text for the family");
            }
        }
    }
}
