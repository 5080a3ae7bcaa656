using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Services
{
    [TestFixture]
    public class TimeBindingsTest
    {
        float savedFixed, savedMaximum;

        [SetUp]
        public void Save()
        {
            savedFixed = Time.fixedDeltaTime;
            savedMaximum = Time.maximumDeltaTime;
        }

        [TearDown]
        public void Restore()
        {
            Time.fixedDeltaTime = savedFixed;
            Time.maximumDeltaTime = savedMaximum;
        }

        [Test]
        public void ALargerFixedStepRaisesTheMaximumStep()
        {
            Time.fixedDeltaTime = 0.02f;
            Time.maximumDeltaTime = 0.33333334f;
            Time.fixedDeltaTime = 0.5f;
            Assert.AreEqual(0.5f, Time.fixedDeltaTime);
            Assert.AreEqual(0.5f, Time.maximumDeltaTime);
            // Lowering the step again leaves the maximum where it was raised to.
            Time.fixedDeltaTime = 0.02f;
            Assert.AreEqual(0.5f, Time.maximumDeltaTime);
        }

        [Test]
        public void RealTimeIsReadAtEachCallWhileTheFrameClocksStand()
        {
            float unscaled = Time.unscaledTime;
            float sinceLoad = Time.timeSinceLevelLoad;
            float first = Time.realtimeSinceStartup;
            System.Threading.Thread.Sleep(5);
            Assert.AreNotEqual(first, Time.realtimeSinceStartup);
            Assert.AreEqual(unscaled, Time.unscaledTime);
            Assert.AreEqual(sinceLoad, Time.timeSinceLevelLoad);
        }
    }
}
