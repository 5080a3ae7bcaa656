using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Interaction
{
    [TestFixture]
    public class qorVectorUtilityTest
    {
        const float Tolerance = 1e-6f;

        internal static readonly object[] Steps =
        {
            new object[] { 2.5, 1.0, 3.0 },
            new object[] { 2.4, 1.0, 2.0 },
            // The quotient truncates towards zero and a negative remainder never reaches half a step.
            new object[] { -1.7, 1.0, -1.0 },
            new object[] { -2.5, 1.0, -2.0 },
            new object[] { 10.2, 0.5, 10.0 },
            new object[] { 10.25, 0.5, 10.5 },
            new object[] { 0.0, 0.25, 0.0 },
            new object[] { 1e12 + 0.6, 1.0, 1e12 + 1.0 },
        };

        [TestCaseSource("Steps")]
        public void RoundToStepTruncatesThenRoundsHalfUp(double value, double step, double expected)
        {
            Assert.AreEqual(expected, qorVectorUtility.RoundToStep(value, step), 1e-9);
        }

        [TestCase(5.0, 0.0, 10.0, 0.5)]
        [TestCase(15.0, 0.0, 10.0, 1.5)]
        [TestCase(-5.0, 0.0, 10.0, -0.5)]
        [TestCase(1.0, 4.0, 0.0, 0.75)]
        public void InverseLerpIsNotClamped(double value, double low, double high, double expected)
        {
            Assert.AreEqual(expected, qorVectorUtility.InverseLerp(value, low, high), 1e-12);
        }

        internal static readonly object[] Fits =
        {
            new object[] { 100f, 100f, 400f, 200f, 100f, 50f },
            new object[] { 100f, 100f, 50f, 20f, 50f, 20f },
            // Too wide, and still too high after the width is fitted.
            new object[] { 100f, 100f, 200f, 400f, 50f, 100f },
            new object[] { 100f, 50f, 80f, 80f, 50f, 50f },
            new object[] { 2f, 1f, 640f, 480f, 1.3333334f, 1f },
        };

        [TestCaseSource("Fits")]
        public void FitSizeShrinksKeepingTheAspect(float maxWidth, float maxHeight, float width, float height,
                                                  float expectedWidth, float expectedHeight)
        {
            Vector3 fitted = qorVectorUtility.FitSize(maxWidth, maxHeight, width, height);
            Assert.AreEqual(expectedWidth, fitted.x, 1e-5f, "width");
            Assert.AreEqual(expectedHeight, fitted.y, 1e-5f, "height");
            Assert.AreEqual(0f, fitted.z, "z");
        }

        [Test]
        public void ColoursPackRedIntoTheLowByte()
        {
            Color unpacked = qorVectorUtility.ColorFromUInt(0x80FF4020u);
            Assert.AreEqual(0x20 / 255f, unpacked.r, Tolerance, "red");
            Assert.AreEqual(0x40 / 255f, unpacked.g, Tolerance, "green");
            Assert.AreEqual(1f, unpacked.b, Tolerance, "blue");
            Assert.AreEqual(0x80 / 255f, unpacked.a, Tolerance, "alpha");

            Assert.AreEqual(0x04030201u, qorVectorUtility.ColorToUInt(new Color32(1, 2, 3, 4)));
            Assert.AreEqual(0xFFFFFFFFu, qorVectorUtility.ColorToUInt(new Color32(255, 255, 255, 255)));
        }

        [Test]
        public void ColoursRoundTripQuantisedToBytes()
        {
            Color original = new Color(0.2f, 0.5f, 0.999f, 0.1f);
            Color back = qorVectorUtility.ColorFromUInt(qorVectorUtility.ColorToUInt(original));
            float[] expected = { 51 / 255f, 127 / 255f, 254 / 255f, 25 / 255f };
            float[] actual = { back.r, back.g, back.b, back.a };
            for (int i = 0; i < 4; i++)
                Assert.AreEqual(expected[i], actual[i], Tolerance, "channel " + i);
        }

        static readonly Color[] BarColours = { Color.Green, Color.Yellow, Color.Yellow, Color.Red };

        internal static readonly object[] Gradients =
        {
            new object[] { "first pair", new[] { 0f, 0.5f, 0.5f, 1f }, 0.25f, Color.Lerp(Color.Green, Color.Yellow, 0.5f) },
            new object[] { "shared boundary", new[] { 0f, 0.5f, 0.5f, 1f }, 0.5f, Color.Yellow },
            new object[] { "second pair", new[] { 0f, 0.5f, 0.5f, 1f }, 0.75f, Color.Lerp(Color.Yellow, Color.Red, 0.5f) },
            new object[] { "below the first key", new[] { 0f, 0.5f, 0.5f, 1f }, -0.1f, Color.Red },
            new object[] { "above the last key", new[] { 0f, 0.5f, 0.5f, 1f }, 1.5f, Color.Red },
            new object[] { "gap between pairs", new[] { 0f, 0.3f, 0.6f, 1f }, 0.45f, Color.Red },
            // More keys than colours: the pairs without colours never match.
            new object[] { "keys beyond the colours", new[] { 0f, 0.5f, 0.5f, 1f, 2f, 3f }, 2.5f, Color.Red },
        };

        [TestCaseSource("Gradients")]
        public void EvaluateGradientTakesTheFirstPairHoldingT(string name, float[] keys, float t, Color expected)
        {
            Color actual = qorVectorUtility.EvaluateGradient(BarColours, keys, t);
            Assert.AreEqual(expected.r, actual.r, Tolerance, name + " red");
            Assert.AreEqual(expected.g, actual.g, Tolerance, name + " green");
            Assert.AreEqual(expected.b, actual.b, Tolerance, name + " blue");
            Assert.AreEqual(expected.a, actual.a, Tolerance, name + " alpha");
        }

        [Test]
        public void EvaluateGradientWithoutColoursGivesNoColour()
        {
            Assert.AreEqual(default(Color), qorVectorUtility.EvaluateGradient(new Color[0], new[] { 0f, 1f }, 0.5f));
            Assert.AreEqual(default(Color), qorVectorUtility.EvaluateGradient(null, null, 0.5f));
            Assert.AreEqual(Color.Blue, qorVectorUtility.EvaluateGradient(new[] { Color.Blue }, null, 0.5f));
        }
    }
}
