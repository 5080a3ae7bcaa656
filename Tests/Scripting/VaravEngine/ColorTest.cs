using System;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Maths
{
    [TestFixture]
    public class ColorTest
    {
        [Test]
        public void ByteFormClampsAndTruncates()
        {
            Color32 c = new Color(1.5f, -0.2f, 0.5f, float.NaN);
            Assert.AreEqual(new byte[] { 255, 0, 127, 0 }, new byte[] { c.r, c.g, c.b, c.a });
            Color32 almost = new Color(0.999f, 1f, 0f, 0f);
            Assert.AreEqual(254, almost.r);
        }

        [Test]
        public void EveryByteSurvivesTheRoundTrip()
        {
            for (int i = 0; i < 256; i++)
            {
                Color c = new Color32((byte)i, 0, 0, 255);
                Color32 back = c;
                Assert.AreEqual(i, back.r);
            }
            Color half = new Color32(255, 0, 128, 255);
            Assert.AreEqual(0.501960814f, half.b);
        }

        [TestCase(10, 20, 0.33f, 13)]
        [TestCase(0, 255, 0.5f, 127)]
        [TestCase(255, 0, 0.5f, 127)]
        [TestCase(0, 255, 2f, 255)]
        public void ByteLerp(int a, int b, float t, int expected)
        {
            Color32 r = Color32.Lerp(new Color32((byte)a, (byte)a, (byte)a, (byte)a), new Color32((byte)b, (byte)b, (byte)b, (byte)b), t);
            Assert.AreEqual(new byte[] { (byte)expected, (byte)expected, (byte)expected, (byte)expected }, new byte[] { r.r, r.g, r.b, r.a });
        }

        [TestCase(0.999995f, true)]
        [TestCase(0.99999f, false)]
        public void EqualityTakesAlphaIntoAccount(float alpha, bool equal)
        {
            Assert.AreEqual(equal, Color.White == new Color(1, 1, 1, alpha));
            Assert.AreEqual(!equal, Color.White != new Color(1, 1, 1, alpha));
        }

        [Test]
        public void OperatorsTouchAlphaAndDoNotClamp()
        {
            Assert.IsTrue((Color.White * 2).Equals((object)new Color(2, 2, 2, 2)));
            Assert.IsTrue(Color.White.MultiplyRgb(0.5f).Equals((object)new Color(0.5f, 0.5f, 0.5f, 1)));
            Assert.IsTrue(Color.White.MultiplyAlpha(0.5f).Equals((object)new Color(1, 1, 1, 0.5f)));
            Assert.IsTrue(Color.Lerp(Color.Black, Color.White, 2).Equals((object)Color.White));
            Assert.AreEqual(1f, new Color(1, 0, 0).a);
            Assert.AreEqual(0f, Color.Clear.a);
        }

        [Test]
        public void YellowIsTheEngineYellow()
        {
            Assert.AreEqual(0x3F6BEBEC, Approx.Bits(Color.Yellow.g));
            Assert.AreEqual(0x3C808081, Approx.Bits(Color.Yellow.b));
            Assert.IsFalse(Color.Yellow.Equals((object)new Color(1, 1, 0, 1)));
        }

        [Test]
        public void GrayscaleAndColourSpaces()
        {
            Assert.AreEqual(0.299f + 0.587f + 0.114f, Color.White.Grayscale, 1e-6f);
            Color linear = new Color(0.5f, 0.02f, 2f, 0.3f).Linear;
            Assert.AreEqual(Mathf.GammaToLinearSpace(0.5f), linear.r);
            Assert.AreEqual(0.3f, linear.a);
            Assert.AreEqual(Mathf.LinearToGammaSpace(0.5f), new Color(0.5f, 0, 0, 1).Gamma.r);
        }

        [TestCase(4)]
        [TestCase(-1)]
        public void ElementOutsideThrows(int index)
        {
            Color c = Color.Red;
            Assert.Throws<IndexOutOfRangeException>(() => c.GetElement(index));
            Assert.Throws<IndexOutOfRangeException>(() => c.SetElement(index, 0));
        }

        [Test]
        public void HashIsThatOfTheVector()
        {
            Assert.AreEqual(new Vector4(0.1f, 0.2f, 0.3f, 0.4f).GetHashCode(), new Color(0.1f, 0.2f, 0.3f, 0.4f).GetHashCode());
        }
    }
}
