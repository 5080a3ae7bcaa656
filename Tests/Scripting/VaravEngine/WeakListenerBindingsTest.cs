using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.InteropServices;
using NUnit.Framework;

namespace VaravTests.Events
{
    [TestFixture]
    public class WeakListenerBindingsTest
    {
        public class Recorder
        {
            public List<string> Calls = new List<string>();
            public void First() { Calls.Add("first"); }
            public void Throws() { Calls.Add("throws"); throw new InvalidOperationException("listener failed"); }
            public void Third() { Calls.Add("third"); }
        }

        static readonly MethodInfo InvokeCallbacks = typeof(VaravEngine.Object).Assembly.GetType("VaravEngine.WeakListenerBindings")
                                                                             .GetMethod("InvokeCallbacks", BindingFlags.Public | BindingFlags.Static);

        GCHandle methods;

        [SetUp]
        public void HoldTheMethods()
        {
            CallbackCapture.Clear();
            IntPtr[] handles = new IntPtr[3];
            string[] names = { "First", "Throws", "Third" };
            for (int i = 0; i < names.Length; i++)
                handles[i] = typeof(Recorder).GetMethod(names[i]).MethodHandle.Value;
            methods = GCHandle.Alloc(handles);
        }

        [TearDown]
        public void ReleaseTheMethods()
        {
            methods.Free();
        }

        [Test]
        public void AThrowingListenerIsLoggedAndTheNextOneRuns()
        {
            Recorder recorder = new Recorder();
            InvokeCallbacks.Invoke(null, new object[] { recorder, methods, new object[0] });
            CollectionAssert.AreEqual(new[] { "first", "throws", "third" }, recorder.Calls);
            Assert.AreEqual(1, CallbackCapture.Count());
            StringAssert.StartsWith("Error Invoking VaravEvent", CallbackCapture.Message(0));
            Assert.AreEqual(4, CallbackCapture.Type(0));
        }

        [Test]
        public void ANullInstanceRunsNothing()
        {
            InvokeCallbacks.Invoke(null, new object[] { null, methods, new object[0] });
            Assert.AreEqual(0, CallbackCapture.Count());
        }
    }
}
