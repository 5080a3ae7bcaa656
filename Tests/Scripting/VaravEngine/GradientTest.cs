using System;
using System.Reflection;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Maths
{
    [TestFixture]
    public class GradientTest
    {
        [SetUp]
        public void ClearLog()
        {
            LogCapture.Clear();
        }

        static GradientColorKey[] ColorKeys(params float[] timeAndGrey)
        {
            var keys = new GradientColorKey[timeAndGrey.Length / 2];
            for (int i = 0; i < keys.Length; i++)
            {
                float g = timeAndGrey[2 * i + 1];
                keys[i] = new GradientColorKey(new Color(g, g, g, 0.25f), timeAndGrey[2 * i]);
            }
            return keys;
        }

        static GradientAlphaKey[] AlphaKeys(params float[] timeAndAlpha)
        {
            var keys = new GradientAlphaKey[timeAndAlpha.Length / 2];
            for (int i = 0; i < keys.Length; i++)
                keys[i] = new GradientAlphaKey(timeAndAlpha[2 * i + 1], timeAndAlpha[2 * i]);
            return keys;
        }

        static int Byte(float channel)
        {
            return (int)Math.Round(channel * 255f);
        }

        [Test]
        public void NewGradientIsOpaqueWhite()
        {
            var g = new Gradient();
            Color c = g.Evaluate(0.3f);
            Assert.AreEqual(new[] { 1f, 1f, 1f, 1f }, new[] { c.r, c.g, c.b, c.a });
            Assert.AreEqual(2, g.colorKeys.Length);
            Assert.AreEqual(2, g.alphaKeys.Length);
            Assert.AreEqual(0f, g.colorKeys[0].time);
            Assert.AreEqual(1f, g.colorKeys[1].time);
        }

        // Times are stored as 16-bit values, colours as bytes; the blend works in 1/256 steps and
        // rounds toward the first key's colour.
        [TestCase(0.5f, 0f, 1f, 127)]
        [TestCase(0.5f, 1f, 0f, 127)]
        [TestCase(0f, 0f, 1f, 0)]
        [TestCase(1f, 0f, 1f, 255)]
        [TestCase(-3f, 0f, 1f, 0)]
        [TestCase(7f, 0f, 1f, 255)]
        [TestCase(0.25f, 0f, 1f, 63)]
        [TestCase(0.75f, 1f, 0f, 64)]
        public void TwoKeysBlendInFixedPoint(float t, float from, float to, int expected)
        {
            var g = new Gradient();
            g.SetKeys(ColorKeys(0f, from, 1f, to), AlphaKeys(0f, 1f, 1f, 1f));
            Color c = g.Evaluate(t);
            Assert.AreEqual(expected, Byte(c.r));
            Assert.AreEqual(expected, Byte(c.g));
            Assert.AreEqual(expected, Byte(c.b));
            Assert.AreEqual(255, Byte(c.a));
        }

        [Test]
        public void TimesOutsideTheKeysTakeTheEndKeys()
        {
            var g = new Gradient();
            g.SetKeys(ColorKeys(0.25f, 0.2f, 0.75f, 0.6f), AlphaKeys(0.5f, 0f, 1f, 1f));
            Assert.AreEqual(51, Byte(g.Evaluate(0f).r));
            Assert.AreEqual(153, Byte(g.Evaluate(1f).r));
            Assert.AreEqual(0, Byte(g.Evaluate(0.1f).a));
            Assert.AreEqual(255, Byte(g.Evaluate(1f).a));
        }

        [Test]
        public void AKeyTimeSharedByTwoKeysShowsTheFirst()
        {
            var g = new Gradient();
            g.colorKeys = ColorKeys(0f, 0f, 0.5f, 0.2f, 0.5f, 0.8f, 1f, 1f);
            Assert.AreEqual(51, Byte(g.Evaluate(0.5f).r));
            Assert.AreEqual(204, Byte(g.Evaluate(0.5001f).r), 1);
        }

        [Test]
        public void KeysReadBackInStoredFormAndOrder()
        {
            var g = new Gradient();
            g.SetKeys(ColorKeys(0.9f, 0.5f, 0.1f, 1f), AlphaKeys(0.6f, 0.2f, 0.3f, 0.4f));
            GradientColorKey[] colors = g.colorKeys;
            Assert.AreEqual(2, colors.Length);
            Assert.AreEqual(Math.Round(0.1f * 65535) / 65535, colors[0].time, 1e-7);
            Assert.AreEqual(1f, colors[0].color.r);
            Assert.AreEqual(128 / 255f, colors[1].color.g, 1e-7);
            // The colour keys carry no alpha of their own.
            Assert.AreEqual(1f, colors[1].color.a);
            GradientAlphaKey[] alphas = g.alphaKeys;
            Assert.AreEqual(2, alphas.Length);
            Assert.AreEqual(102 / 255f, alphas[0].alpha, 1e-7);
            Assert.AreEqual(0.3f, alphas[0].time, 1e-4f);
            Assert.AreEqual(0.6f, alphas[1].time, 1e-4f);
        }

        [Test]
        public void InvalidKeyArraysAreLoggedAndChangeNothing()
        {
            var g = new Gradient();
            g.SetKeys(ColorKeys(0f, 0.2f, 1f, 0.4f), AlphaKeys(0f, 0.5f, 1f, 0.5f));
            LogCapture.Clear();

            var nine = new GradientColorKey[9];
            g.colorKeys = nine;
            g.alphaKeys = new GradientAlphaKey[10];
            g.colorKeys = null;
            g.alphaKeys = null;
            // A bad colour array stops SetKeys before the alpha array is looked at.
            g.SetKeys(null, null);
            g.SetKeys(ColorKeys(0f, 1f, 1f, 1f), null);

            string[] expected = {
                "Max number of color keys is 8 (given 9)",
                "Max number of alpha keys is 8 (given 10)",
                "SetKeys: Invalid input ColorKey array",
                "SetKeys: Invalid input AlphaKey array",
                "SetKeys: Invalid input ColorKey array",
                "SetKeys: Invalid input AlphaKey array",
            };
            Assert.AreEqual(expected.Length, LogCapture.Count());
            for (int i = 0; i < expected.Length; i++)
            {
                Assert.AreEqual(expected[i], LogCapture.Message(i));
                Assert.AreEqual(1, LogCapture.Mode(i));
            }
            Assert.AreEqual(51, Byte(g.Evaluate(0f).r));
            Assert.AreEqual(128, Byte(g.Evaluate(0f).a));
        }

        [Test]
        public void EightKeysAreAccepted()
        {
            var g = new Gradient();
            g.colorKeys = ColorKeys(0f, 0f, 0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.4f, 0.4f, 0.5f, 0.5f, 0.6f, 0.6f, 1f, 1f);
            Assert.AreEqual(8, g.colorKeys.Length);
            Assert.AreEqual(0, LogCapture.Count());
        }

        [Test]
        public void GradientWithoutNativeGradientRaisesGetRef()
        {
            var g = new Gradient();
            FieldInfo pointer = typeof(Gradient).GetField("m_Ptr", BindingFlags.NonPublic | BindingFlags.Instance);
            object native = pointer.GetValue(g);
            pointer.SetValue(g, IntPtr.Zero);
            string[] members = { "Evaluate", "colorKeys", "alphaKeys", "set_colorKeys", "SetKeys" };
            foreach (string member in members)
            {
                try
                {
                    switch (member)
                    {
                    case "Evaluate": g.Evaluate(0.5f); break;
                    case "colorKeys": var c = g.colorKeys; break;
                    case "alphaKeys": var a = g.alphaKeys; break;
                    case "set_colorKeys": g.colorKeys = ColorKeys(0f, 1f); break;
                    default: g.SetKeys(null, null); break;
                    }
                    Assert.Fail(member + " did not raise");
                }
                catch (NullReferenceException e)
                {
                    Assert.AreEqual("GetRef", e.Message, member);
                }
            }
            pointer.SetValue(g, native);
        }

        [Test]
        public void FinalisedGradientsFreeTheirNativeGradients()
        {
            for (int i = 0; i < 200; i++)
                new Gradient().Evaluate(0.5f);
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
    }
}
