using System;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Services
{
    [TestFixture]
    public class SystemInfoTest
    {
        [Test]
        public void HandheldAnswersAreFixed()
        {
            Assert.IsTrue(SystemInfo.supportsAccelerometer);
            Assert.IsTrue(SystemInfo.supportsLocationService);
            Assert.IsTrue(SystemInfo.supportsVertexPrograms);
            Assert.AreEqual(1, SystemInfo.deviceType);
            Assert.AreEqual(-1, SystemInfo.graphicsPixelFillrate);
        }

        [Test]
        public void DeviceStringsComeFromTheSystem()
        {
            Assert.IsNotEmpty(SystemInfo.operatingSystem);
            StringAssert.Contains(" ", SystemInfo.operatingSystem);
            Assert.IsNotEmpty(SystemInfo.processorType);
            Assert.AreEqual(Environment.ProcessorCount, SystemInfo.processorCount);
            Assert.Greater(SystemInfo.systemMemorySize, 0);
            Assert.IsNotEmpty(SystemInfo.deviceModel);
            Assert.AreEqual(SystemInfo.deviceModel.StartsWith("iPhone"), SystemInfo.supportsVibration);
            Assert.AreEqual(SystemInfo.deviceUniqueIdentifier, SystemInfo.deviceUniqueIdentifier);
        }

        [TestCase(21)]
        [TestCase(-1)]
        [TestCase(int.MinValue)]
        public void FormatsOutsideTheEnumerationRaise(int format)
        {
            var e = Assert.Throws<ArgumentException>(() => SystemInfo.SupportsRenderTextureFormat((RenderTextureFormat)format));
            Assert.AreEqual("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat", e.Message);
        }

        [Test]
        public void LastFormatAnswersWithoutRaising()
        {
            Assert.DoesNotThrow(() => SystemInfo.SupportsRenderTextureFormat(RenderTextureFormat.BGRA32));
        }
    }

    [TestFixture]
    public class LayerMaskTest
    {
        [SetUp]
        public void ClearLog()
        {
            LogCapture.Clear();
        }

        [TestCase(32)]
        [TestCase(-1)]
        public void LayerOutsideTheRangeLogsAndGivesNoName(int layer)
        {
            Assert.AreEqual("", LayerMask.LayerToName(layer));
            Assert.AreEqual(1, LogCapture.Count());
            Assert.AreEqual("Layer index out of bounds", LogCapture.Message(0));
            Assert.AreEqual(1, LogCapture.Mode(0));
        }

        [Test]
        public void UnnamedLayerHasTheEmptyNameSilently()
        {
            Assert.AreEqual("", LayerMask.LayerToName(31));
            Assert.AreEqual(0, LogCapture.Count());
        }

        [Test]
        public void UnknownNamesHaveNoLayerAndNoBit()
        {
            Assert.AreEqual(-1, LayerMask.NameToLayer("No Such Layer"));
            Assert.AreEqual(0, LayerMask.GetMask());
            Assert.AreEqual(0, LayerMask.GetMask("No Such Layer", "Other"));
            Assert.Throws<NullReferenceException>(() => LayerMask.GetMask(null));
        }

        [TestCase(-1)]
        [TestCase(256)]
        [TestCase(int.MinValue)]
        public void IntegerConversionsKeepEveryBit(int value)
        {
            LayerMask mask = value;
            Assert.AreEqual(value, mask.value);
            int back = mask;
            Assert.AreEqual(value, back);
        }
    }

    [TestFixture]
    public class ProfilerTest
    {
        [SetUp]
        public void ClearLog()
        {
            LogCapture.Clear();
        }

        [Test]
        public void SettersLogOncePerCallAndChangeNothing()
        {
            Profiler.enabled = true;
            Profiler.enableBinaryLog = true;
            Profiler.logFile = "profile.log";
            Assert.IsFalse(Profiler.enabled);
            Assert.IsFalse(Profiler.enableBinaryLog);
            Assert.IsNull(Profiler.logFile);
            Assert.AreEqual(3, LogCapture.Count());
            for (int i = 0; i < 3; i++)
            {
                Assert.AreEqual("Profiler is not supported in this build", LogCapture.Message(i));
                Assert.AreEqual(1, LogCapture.Mode(i));
            }
        }

        [Test]
        public void OtherMembersAreSilentAndNeutral()
        {
            Assert.IsFalse(Profiler.supported);
            Profiler.BeginSample("a");
            Profiler.BeginSample("b", null);
            Profiler.EndSample();
            Profiler.AddFramesFromFile("x");
            Assert.AreEqual(0u, Profiler.usedHeapSize);
            Assert.AreEqual(0, Profiler.GetRuntimeMemorySize(null));
            Assert.AreEqual(0u, Profiler.GetMonoHeapSize());
            Assert.AreEqual(0u, Profiler.GetMonoUsedSize());
            Assert.AreEqual(0, LogCapture.Count());
        }

        [Test]
        public void MemoryTotalsAreConsistent()
        {
            uint reserved = Profiler.GetTotalReservedMemory();
            uint allocated = Profiler.GetTotalAllocatedMemory();
            uint unused = Profiler.GetTotalUnusedReservedMemory();
            Assert.GreaterOrEqual(reserved, allocated);
            Assert.LessOrEqual(unused, reserved);
        }
    }

    [TestFixture]
    public class CrashReportTest
    {
        [Test]
        public void CaptureScreenshotIsRefused()
        {
            // The test host runs without the runtime manager that names the engine's exception types.
            var e = Assert.Catch<Exception>(() => VaravEngineInternal.Reproduction.CaptureScreenshot());
            Assert.AreEqual("This method only works with internal development builds.", e.Message);
        }
    }
}
