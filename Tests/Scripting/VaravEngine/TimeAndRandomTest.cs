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
        public void SeedZeroGivesTheDocumentedStateAndSequence()
        {
            // The seed getter reads the first state word, which shifts by one word per draw.
            Random.seed = 0;
            Assert.AreEqual(0, Random.seed);
            int[] stateWords = { 1, 1812433254, 1900727103, 1900725526 };
            int[] valueBits = { 0x3F158A2D, 0x3F15866D, 0x3F2C7181, 0x3F4439CE };
            for (int i = 0; i < 4; i++)
            {
                Assert.AreEqual(valueBits[i], Approx.Bits(Random.value), "draw " + i);
                Assert.AreEqual(stateWords[i], Random.seed, "draw " + i);
            }
        }

        static int DrawsTakenBy(Action member)
        {
            Random.seed = 1234;
            member();
            int after = Random.seed;
            Random.seed = 1234;
            for (int n = 0; n < 8; n++)
            {
                if (Random.seed == after)
                    return n;
                float ignored = Random.value;
            }
            return -1;
        }

        [Test]
        public void EachMemberTakesItsNumberOfDraws()
        {
            Assert.AreEqual(1, DrawsTakenBy(() => { float v = Random.value; }));
            Assert.AreEqual(1, DrawsTakenBy(() => Random.Range(1f, 2f)));
            Assert.AreEqual(1, DrawsTakenBy(() => Random.Range(1, 9)));
            Assert.AreEqual(0, DrawsTakenBy(() => Random.Range(4, 4)));
            Assert.AreEqual(2, DrawsTakenBy(() => { Vector3 v = Random.onUnitSphere; }));
            Assert.AreEqual(3, DrawsTakenBy(() => { Vector3 v = Random.insideUnitSphere; }));
            Assert.AreEqual(2, DrawsTakenBy(() => { Vector2 v = Random.insideUnitCircle; }));
            Assert.AreEqual(4, DrawsTakenBy(() => { Quaternion v = Random.rotation; }));
            Assert.AreEqual(3, DrawsTakenBy(() => { Quaternion v = Random.rotationUniform; }));
        }

        static float[] Draws(int seed, int count)
        {
            Random.seed = seed;
            float[] u = new float[count];
            for (int i = 0; i < count; i++)
                u[i] = Random.value;
            Random.seed = seed;
            return u;
        }

        static float R(float lo, float hi, float u) { return lo * u + hi * (1 - u); }

        [Test]
        public void InsideUnitSphereScalesTheSphereDrawByTheCubeRootOfTheThird()
        {
            float[] u = Draws(21, 3);
            Vector3 p = Random.insideUnitSphere;
            float z = R(-1, 1, u[0]);
            float a = R(0, 6.2831855f, u[1]);
            float r = (float)Math.Sqrt(1 - z * z);
            float scale = (float)Math.Pow(u[2], 1.0 / 3.0);
            Approx.AreEqual(new Vector3(r * (float)Math.Cos(a) * scale, r * (float)Math.Sin(a) * scale, z * scale), p, 1e-5f);
        }

        [Test]
        public void UnitCircleTakesTheAngleFirst()
        {
            float[] u = Draws(8, 2);
            Vector2 p = Random.insideUnitCircle;
            float a = R(0, 6.2831855f, u[0]);
            float r = (float)Math.Sqrt(R(0, 1, u[1]));
            Assert.AreEqual(r * (float)Math.Cos(a), p.x, 1e-5f);
            Assert.AreEqual(r * (float)Math.Sin(a), p.y, 1e-5f);
        }

        [Test]
        public void UniformRotationFollowsItsThreeDraws()
        {
            for (int seed = 1; seed < 40; seed++)
            {
                float[] u = Draws(seed, 3);
                Quaternion q = Random.rotationUniform;
                float s = R(0, 1, u[0]);
                float a1 = R(0, 6.2831855f, u[1]);
                float a2 = R(0, 6.2831855f, u[2]);
                float r1 = (float)Math.Sqrt(1 - s), r2 = (float)Math.Sqrt(s);
                float x = r1 * (float)Math.Sin(a1), y = r1 * (float)Math.Cos(a1);
                float z = r2 * (float)Math.Sin(a2), w = r2 * (float)Math.Cos(a2);
                float sign = w < 0 ? -1 : 1;
                string at = "seed " + seed;
                Assert.AreEqual(sign * x, q.x, 1e-5f, at);
                Assert.AreEqual(sign * y, q.y, 1e-5f, at);
                Assert.AreEqual(sign * z, q.z, 1e-5f, at);
                Assert.AreEqual(sign * w, q.w, 1e-5f, at);
            }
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
