using System;
using NUnit.Framework;
using VaravEngine;
using Random = VaravEngine.Random;

namespace VaravTests.Services
{
    [TestFixture]
    public class RandomTest
    {
        [Test]
        public void SeedOneGivesTheDocumentedStateAndFirstValue()
        {
            Random.seed = 1;
            Assert.AreEqual(1, Random.seed);
            float v = Random.value;
            Assert.AreEqual(0x3F7FEB56, Approx.Bits(v));
            Assert.AreEqual(1812433254, Random.seed);
        }

        [Test]
        public void EqualIntegerBoundsTakeNoDraw()
        {
            Random.seed = 7;
            Assert.AreEqual(5, Random.Range(5, 5));
            Assert.AreEqual(7, Random.seed);
        }

        [TestCase(0, 1, 0)]
        [TestCase(1, 0, 1)]
        [TestCase(-3, -2, -3)]
        public void SingleValueRanges(int min, int max, int expected)
        {
            Random.seed = 42;
            for (int i = 0; i < 20; i++)
                Assert.AreEqual(expected, Random.Range(min, max));
        }

        [TestCase(10, 20)]
        [TestCase(20, 10)]
        [TestCase(int.MinValue, int.MaxValue)]
        public void IntegerRangesStayInsideTheirBounds(int min, int max)
        {
            Random.seed = 3;
            for (int i = 0; i < 200; i++)
            {
                int r = Random.Range(min, max);
                if (min < max)
                    Assert.IsTrue(r >= min && r < max, r.ToString());
                else
                    Assert.IsTrue(r > max && r <= min, r.ToString());
            }
        }

        [Test]
        public void FloatRangeBlendsTheBounds()
        {
            Assert.AreEqual(2f, Random.Range(2f, 2f));
            Random.seed = 1;
            float u = Random.value;
            Random.seed = 1;
            Assert.AreEqual(u * 10f + (1 - u) * 20f, Random.Range(10f, 20f), 1e-5f);
        }

        [Test]
        public void SameSeedRepeatsEveryMember()
        {
            Random.seed = 99;
            Vector3 a1 = Random.insideUnitSphere;
            Vector2 b1 = Random.insideUnitCircle;
            Quaternion c1 = Random.rotationUniform;
            Random.seed = 99;
            Assert.IsTrue(a1.Equals((object)Random.insideUnitSphere));
            Assert.IsTrue(b1.Equals((object)Random.insideUnitCircle));
            Assert.IsTrue(c1.Equals((object)Random.rotationUniform));
        }

        [Test]
        public void GeometricMembersKeepTheirShapes()
        {
            Random.seed = 5;
            for (int i = 0; i < 100; i++)
            {
                Assert.AreEqual(1f, Random.onUnitSphere.Magnitude, 1e-5f);
                Assert.LessOrEqual(Random.insideUnitSphere.Magnitude, 1.00001f);
                Assert.LessOrEqual(Random.insideUnitCircle.Magnitude, 1.00001f);
                Quaternion q = Random.rotation;
                Assert.AreEqual(1f, Mathf.Sqrt(Quaternion.Dot(q, q)), 1e-5f);
                Assert.GreaterOrEqual(q.w, 0f);
                Quaternion u = Random.rotationUniform;
                Assert.AreEqual(1f, Mathf.Sqrt(Quaternion.Dot(u, u)), 1e-5f);
                Assert.GreaterOrEqual(u.w, 0f);
            }
        }

        [Test]
        public void OnUnitSphereFollowsItsTwoDraws()
        {
            Random.seed = 11;
            float u1 = Random.value, u2 = Random.value;
            Random.seed = 11;
            Vector3 p = Random.onUnitSphere;
            float z = 1 - 2 * u1;
            float theta = (1 - u2) * 6.2831855f;
            float r = (float)Math.Sqrt(1 - z * z);
            Approx.AreEqual(new Vector3(r * (float)Math.Cos(theta), r * (float)Math.Sin(theta), z), p, 1e-5f);
        }
    }

    [TestFixture]
    public class TimeTest
    {
        float savedFixed, savedMaximum, savedScale;

        [SetUp]
        public void Save()
        {
            savedFixed = Time.fixedDeltaTime;
            savedMaximum = Time.maximumDeltaTime;
            savedScale = Time.timeScale;
            LogCapture.Clear();
        }

        [TearDown]
        public void Restore()
        {
            Time.fixedDeltaTime = savedFixed;
            Time.maximumDeltaTime = savedMaximum;
            Time.timeScale = savedScale;
        }

        [TestCase(101f)]
        [TestCase(-1f)]
        [TestCase(float.NaN)]
        public void TimeScaleOutOfRangeLogsAndKeepsTheOldValue(float value)
        {
            Time.timeScale = 2f;
            LogCapture.Clear();
            Time.timeScale = value;
            Assert.AreEqual(2f, Time.timeScale);
            Assert.AreEqual(1, LogCapture.Count());
            Assert.AreEqual("Time.timeScale is out of range. Needs to be between 0 and 100.", LogCapture.Message(0));
        }

        [TestCase(0f)]
        [TestCase(100f)]
        public void TimeScaleAcceptsItsBounds(float value)
        {
            Time.timeScale = value;
            Assert.AreEqual(value, Time.timeScale);
            Assert.AreEqual(0, LogCapture.Count());
        }

        [TestCase(0f, 0.0001f)]
        [TestCase(20f, 10f)]
        [TestCase(0.05f, 0.05f)]
        public void FixedDeltaTimeIsClamped(float value, float expected)
        {
            Time.maximumDeltaTime = 0.1f;
            Time.fixedDeltaTime = value;
            Assert.AreEqual(expected, Time.fixedDeltaTime);
            Assert.AreEqual(Math.Max(0.1f, expected), Time.maximumDeltaTime);
        }

        [Test]
        public void MaximumDeltaTimeNeverGoesBelowTheFixedStep()
        {
            Time.fixedDeltaTime = 0.02f;
            Time.maximumDeltaTime = 0.01f;
            Assert.AreEqual(0.02f, Time.maximumDeltaTime);
            Time.maximumDeltaTime = 0.5f;
            Assert.AreEqual(0.5f, Time.maximumDeltaTime);
        }

        [Test]
        public void RealTimeAdvancesWhileFrameTimeStands()
        {
            float start = Time.realtimeSinceStartup;
            float frame = Time.time;
            System.Threading.Thread.Sleep(20);
            Assert.Greater(Time.realtimeSinceStartup, start);
            Assert.AreEqual(frame, Time.time);
        }

        [Test]
        public void CaptureFramerateIsStoredUnchanged()
        {
            Time.captureFramerate = -3;
            Assert.AreEqual(-3, Time.captureFramerate);
            Time.captureFramerate = 0;
        }
    }
}
