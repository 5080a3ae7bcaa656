using System;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.ScriptApi
{
    // Handles made by scripts with the public constructors carry no native object.
    [TestFixture]
    public class AsyncOperationHandleTest
    {
        [Test]
        public void CallsOnAnEmptyHandleRaiseGetRef()
        {
            AsyncOperation operation = new AsyncOperation();
            Action[] calls =
            {
                () => { bool done = operation.isDone; },
                () => { float progress = operation.progress; },
                () => { int priority = operation.priority; },
                () => operation.priority = 3,
                () => { bool allowed = operation.allowSceneActivation; },
                () => operation.allowSceneActivation = false,
            };
            for (int i = 0; i < calls.Length; i++)
            {
                NullReferenceException e = Assert.Throws<NullReferenceException>(() => calls[i](), "call " + i);
                Assert.AreEqual("GetRef", e.Message, "call " + i);
            }
        }

        [Test]
        public void ANegativePriorityIsReportedBeforeTheHandleIsChecked()
        {
            LogCapture.Clear();
            AsyncOperation operation = new AsyncOperation();
            Assert.Throws<NullReferenceException>(() => operation.priority = -5);
            Assert.AreEqual(1, LogCapture.Count());
            Assert.AreEqual("Priority can't be set to negative value", LogCapture.Message(0));
        }

        [Test]
        public void FinalisingEmptyHandlesRaisesNothing()
        {
            MakeGarbage();
            GC.Collect();
            GC.WaitForPendingFinalizers();
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }

        static void MakeGarbage()
        {
            for (int i = 0; i < 100; i++)
            {
                new AsyncOperation();
                new Coroutine();
            }
        }
    }
}
