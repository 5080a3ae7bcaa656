using NUnit.Framework;

namespace VaravTests.Zorva
{
    [TestFixture]
    public class HSBColorTest
    {
        const float Tolerance = 1e-6f;

        static void AreClose(float[] expected, float[] actual, string what)
        {
            for (int i = 0; i < expected.Length; i++)
                Assert.AreEqual(expected[i], actual[i], Tolerance, what + " component " + i);
        }

        static float[] Rgba(HSBColor c)
        {
            float r, g, b, a;
            c.ToRgba(out r, out g, out b, out a);
            return new[] { r, g, b, a };
        }

        static float[] Hsba(HSBColor c)
        {
            return new[] { c.hue, c.saturation, c.brightness, c.alpha };
        }

        internal static readonly object[] Conversions =
        {
            new object[] { "red", new[] { 1f, 0f, 0f, 1f }, new[] { 0f, 1f, 1f, 1f } },
            new object[] { "green", new[] { 0f, 1f, 0f, 1f }, new[] { 0.3333333f, 1f, 1f, 1f } },
            new object[] { "blue", new[] { 0f, 0f, 1f, 1f }, new[] { 0.6666667f, 1f, 1f, 1f } },
            new object[] { "yellow", new[] { 1f, 1f, 0f, 0.5f }, new[] { 0.1666667f, 1f, 1f, 0.5f } },
            new object[] { "grey", new[] { 0.5f, 0.5f, 0.5f, 1f }, new[] { 0f, 0f, 0.5f, 1f } },
            new object[] { "black", new[] { 0f, 0f, 0f, 1f }, new[] { 0f, 0f, 0f, 1f } },
            new object[] { "mint", new[] { 0.4f, 1f, 0.84f, 1f }, new[] { 0.4555556f, 0.6f, 1f, 1f } },
            new object[] { "rose", new[] { 0.643137f, 0.321568f, 0.329411f, 1f }, new[] { 0.9959351f, 0.5000007f, 0.643137f, 1f } },
            new object[] { "magenta", new[] { 1f, 0f, 1f, 0f }, new[] { 0.8333333f, 1f, 1f, 0f } },
            new object[] { "cyan", new[] { 0f, 0.5f, 0.5f, 1f }, new[] { 0.5f, 1f, 0.5f, 1f } },
        };

        [TestCaseSource("Conversions")]
        public void ConvertsBothWays(string name, float[] rgba, float[] hsba)
        {
            HSBColor c = HSBColor.FromRgba(rgba[0], rgba[1], rgba[2], rgba[3]);
            AreClose(hsba, Hsba(c), name);
            AreClose(rgba, Rgba(c), name + " back");
            float r, g, b, a;
            HSBColor.ToRgba(c, out r, out g, out b, out a);
            AreClose(rgba, new[] { r, g, b, a }, name + " static");

            // The engine colour forms are the same conversions.
            var engine = new VaravEngine.Color(rgba[0], rgba[1], rgba[2], rgba[3]);
            AreClose(hsba, Hsba(new HSBColor(engine)), name + " from engine colour");
            AreClose(hsba, Hsba(HSBColor.FromRgba(engine)), name + " FromRgba engine colour");
            VaravEngine.Color back = HSBColor.ToRgba(c);
            AreClose(rgba, new[] { back.r, back.g, back.b, back.a }, name + " to engine colour");
            back = c.ToRgba();
            AreClose(rgba, new[] { back.r, back.g, back.b, back.a }, name + " own engine colour");
        }

        internal static readonly object[] Edges =
        {
            new object[] { 1f, 1f, 1f, new[] { 1f, 0f, 0f, 1f } },
            new object[] { 1.0001f, 1f, 1f, new[] { 0f, 0f, 0f, 1f } },
            new object[] { -0.1f, 1f, 1f, new[] { 1f, 0f, 0f, 1f } },
            new object[] { 0.7f, 0f, 0.25f, new[] { 0.25f, 0.25f, 0.25f, 1f } },
            new object[] { 5f, 0f, 0.25f, new[] { 0.25f, 0.25f, 0.25f, 1f } },
            new object[] { float.NaN, 1f, 1f, new[] { 0f, 0f, 0f, 1f } },
            new object[] { 0.5f, 1f, 2f, new[] { 0f, 1f, 1f, 1f } },
        };

        [TestCaseSource("Edges")]
        public void OutOfRangeHuesAndGreys(float hue, float saturation, float brightness, float[] rgba)
        {
            AreClose(rgba, Rgba(new HSBColor(hue, saturation, brightness)), "hue " + hue);
        }

        internal static readonly object[] Interpolations =
        {
            new object[] { "black to blue", new HSBColor(0.3f, 0.2f, 0f, 1f), new HSBColor(0.6666667f, 1f, 1f, 1f), 0.5f, new HSBColor(0.6666667f, 1f, 0.5f, 1f) },
            new object[] { "blue to black", new HSBColor(0.6666667f, 1f, 1f, 0f), new HSBColor(0.3f, 0.2f, 0f, 1f), 0.5f, new HSBColor(0.6666667f, 1f, 0.5f, 0.5f) },
            new object[] { "through red", new HSBColor(0.9f, 1f, 1f), new HSBColor(0.1f, 1f, 1f), 0.5f, new HSBColor(1f, 1f, 1f) },
            new object[] { "clamped above", new HSBColor(0.9f, 1f, 1f), new HSBColor(0.1f, 1f, 1f), 2f, new HSBColor(0.1f, 1f, 1f) },
            new object[] { "clamped below", new HSBColor(0.9f, 1f, 1f), new HSBColor(0.1f, 1f, 1f), -1f, new HSBColor(0.9f, 1f, 1f) },
            new object[] { "short way up", new HSBColor(0.1f, 1f, 1f), new HSBColor(0.3f, 0.5f, 0.5f), 0.5f, new HSBColor(0.2f, 0.75f, 0.75f) },
            new object[] { "from grey", new HSBColor(0.4f, 0f, 0.5f), new HSBColor(0.8f, 1f, 1f), 0.5f, new HSBColor(0.8f, 0.5f, 0.75f) },
            new object[] { "to grey", new HSBColor(0.8f, 1f, 1f), new HSBColor(0.4f, 0f, 0.5f), 0.25f, new HSBColor(0.8f, 0.75f, 0.875f) },
        };

        [TestCaseSource("Interpolations")]
        public void InterpolationGoesTheShortWay(string name, HSBColor a, HSBColor b, float t, HSBColor expected)
        {
            AreClose(Hsba(expected), Hsba(HSBColor.Interpolate(a, b, t)), name);
        }

        [Test]
        public void InterpolatingHugeHuesEnds()
        {
            HSBColor c = HSBColor.Interpolate(new HSBColor(1e30f, 1f, 1f), new HSBColor(-1e30f, 1f, 1f), 0.5f);
            Assert.That(c.hue, Is.InRange(0f, 1f));
            HSBColor.Interpolate(new HSBColor(float.PositiveInfinity, 1f, 1f), new HSBColor(0f, 1f, 1f), 0.5f);
        }

        [Test]
        public void DescribeShowsHueSaturationBrightness()
        {
            string text = new HSBColor(0.3333333f, 0.5f, 1f, 0.2f).Describe();
            StringAssert.Contains("0.3333333", text);
            Assert.Less(text.IndexOf("0.3333333"), text.IndexOf("0.5"));
            Assert.Less(text.IndexOf("0.5"), text.LastIndexOf("1"));
            StringAssert.DoesNotContain("0.2", text);
        }

        [Test]
        public void SelfTestLogsEachColour()
        {
            using (var log = new LogCapture())
            {
                HSBColor.SelfTest();
                Assert.AreEqual(7, log.Lines.Count);
                StringAssert.Contains("0.4555556", log.Lines[5]);
                StringAssert.Contains("0.643137", log.Lines[6]);
            }
        }
    }
}
