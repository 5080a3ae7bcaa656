using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Platform
{
    // The gyroscope and the compass over the shell's motion and heading records.
    [TestFixture]
    public class SensorsTest
    {
        [SetUp] public void Begin() { InputStore.Begin(); }
        [TearDown] public void End() { InputStore.End(); }

        [Test]
        public void EachSensorObjectIsMadeOnce()
        {
            Assert.IsNotNull(Input.gyroscope);
            Assert.AreSame(Input.gyroscope, Input.gyroscope);
            Assert.IsNotNull(Input.compass);
            Assert.AreSame(Input.compass, Input.compass);
            Assert.IsNotNull(Input.locationService);
            Assert.AreSame(Input.locationService, Input.locationService);
            Assert.AreEqual(Quaternion.Identity, Input.GetDeviceRotation(5));
            Assert.AreEqual(Vector3.Zero, Input.GetDevicePosition(5));
        }

        // The shell keeps one set of motion values whatever index a gyroscope passes.
        [Test]
        public void GyroscopesOfAnyIndexReadTheSameValues()
        {
            InputStore.Motion(1.5f, -9.75f, 0.25f, 0.5f);
            Gyroscope first = new Gyroscope(0), other = new Gyroscope(7);
            foreach (Gyroscope gyroscope in new[] { first, other, Input.gyroscope })
            {
                Assert.AreEqual(new Vector3(1.5f, 0, 0), gyroscope.rotationRate);
                Assert.AreEqual(new Vector3(0, 1.5f, 0), gyroscope.rotationRateUnbiased);
                Assert.AreEqual(new Vector3(0, 0, -9.75f), gyroscope.gravity);
                Assert.AreEqual(new Vector3(0.25f, 0.25f, 0), gyroscope.userAcceleration);
                Assert.AreEqual(new Quaternion(0, 0, 0.5f, 1), gyroscope.attitude);
                Assert.AreEqual(first.enabled, gyroscope.enabled);
                Assert.AreEqual(first.updateInterval, gyroscope.updateInterval);
            }
        }

        [Test]
        public void TheUpdateIntervalIsClampedAndStoredOnlyOnceTheMotionManagerExists()
        {
            Gyroscope gyroscope = Input.gyroscope;
            float before = gyroscope.updateInterval;
            gyroscope.updateInterval = 0.5f;
            Assert.AreEqual(before, gyroscope.updateInterval, "no motion manager yet");
            Assert.AreNotEqual(0.5f, before);

            gyroscope.enabled = true;
            float[][] intervals = { new[] { 0f, 0.016666668f }, new[] { 5f, 1f }, new[] { 0.25f, 0.25f }, new[] { -3f, 0.016666668f } };
            foreach (float[] interval in intervals)
            {
                gyroscope.updateInterval = interval[0];
                Assert.AreEqual(interval[1], gyroscope.updateInterval, "set " + interval[0]);
            }
        }

        [Test]
        public void TheCompassReadsDisabledUntilItsFirstHeading()
        {
            Compass compass = Input.compass;
            Assert.IsFalse(compass.enabled);
            compass.enabled = true;
            Assert.IsFalse(compass.enabled, "started, no heading yet");
            InputStore.Heading(42.5, 44.0, 3.0, 1.7e9);
            Assert.IsTrue(compass.enabled);
            Assert.AreEqual(42.5f, compass.magneticHeading);
            Assert.AreEqual(44.0f, compass.trueHeading);
            Assert.AreEqual(1.7e9, compass.timestamp);
            compass.enabled = false;
            Assert.IsFalse(compass.enabled);
        }
    }
}
