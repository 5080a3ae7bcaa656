using System;
using NUnit.Framework;
using VaravEngine;
using VaravTests;
using Object = VaravEngine.Object;

namespace RenderingTests
{
    [TestFixture]
    public class Texture2DTests
    {
        const string ApplyCall = "VaravEngine.Texture2D::Apply";
        const string PackCall = "VaravEngine.Texture2D::PackTextures";
        const string SetPixelsCall = "VaravEngine.Texture2D::SetPixels";
        const string GetPixelsCall = "VaravEngine.Texture2D::GetPixels";

        Texture2D texture;

        [SetUp]
        public void MakeTexture()
        {
            texture = new Texture2D(64, 32);
            RecordedCalls.Take(ApplyCall);
            RecordedCalls.Take(PackCall);
            RecordedCalls.Take(SetPixelsCall);
            RecordedCalls.Take(GetPixelsCall);
            RenderingHost.TakeLog();
        }

        [TearDown]
        public void DestroyTexture()
        {
            Object.DestroyImmediate(texture);
        }

        static Color[] Filled(int count, Color colour)
        {
            Color[] colours = new Color[count];
            for (int i = 0; i < count; i++)
                colours[i] = colour;
            return colours;
        }

        [Test]
        public void TheTwoArgumentFormIsAReadableArgb32TextureWithAMipChain()
        {
            Assert.AreEqual(TextureFormat.ARGB32, texture.format);
            Assert.AreEqual(7, texture.mipmapCount);
            Assert.AreEqual(64, texture.width);
            Assert.AreEqual(32, texture.height);
            texture.SetPixel(1, 1, Color.White);
            Assert.AreEqual(Color.White, texture.GetPixel(1, 1));
        }

        [Test]
        public void TheSizeOfATextureCannotBeSet()
        {
            Texture plain = texture;
            Exception widthRefusal = Assert.Throws<Exception>(() => plain.width = 16);
            Assert.Throws<Exception>(() => plain.height = 16);
            Assert.IsNotEmpty(widthRefusal.Message);
            Assert.AreEqual(64, texture.width);
            Assert.AreEqual(32, texture.height);
        }

        // Level m of 64 x 32 is max(1, 64 >> m) x max(1, 32 >> m), the shift taken modulo 32.
        [TestCase(0, 64, 32)]
        [TestCase(3, 8, 4)]
        [TestCase(6, 1, 1)]
        [TestCase(33, 32, 16)]
        public void TheWholeLevelFormsAskForTheLevelsSize(int level, int w, int h)
        {
            texture.SetPixels(new Color[w * h], level);
            texture.GetPixels(level);
            string block = "0, 0, " + w + ", " + h + ", ";
            Assert.AreEqual(new[] { "Texture2D, " + block + "Color[" + (w * h) + "], " + level }, RecordedCalls.Take(SetPixelsCall));
            Assert.AreEqual(new[] { "Texture2D, " + block + level }, RecordedCalls.Take(GetPixelsCall));
        }

        [Test]
        public void SetPixelsOfLevel3WritesItsWholeBlock()
        {
            Color grey = new Color(0.5f, 0.5f, 0.5f, 1);
            Color[] level4 = texture.GetPixels(4);
            texture.SetPixels(Filled(32, grey), 3);
            Color[] level3 = texture.GetPixels(0, 0, 8, 4, 3);
            Assert.AreEqual(32, level3.Length);
            foreach (Color c in level3)
                Assert.AreEqual(128f / 255f, c.r, 1e-6f);
            Assert.AreEqual(level4, texture.GetPixels(4), "level 4 is untouched");
        }

        [Test]
        public void ALevelPastTheChainLogsAndGivesOneEmptyColour()
        {
            Color[] colours = texture.GetPixels(40);
            Assert.AreEqual(1, colours.Length);
            Assert.AreEqual(new Color(0, 0, 0, 0), colours[0]);
            Assert.Contains("Invalid mip level", RenderingHost.TakeLog());
        }

        [Test]
        public void TheDeviceSeesSetPixelsOnlyAfterApply()
        {
            Texture2D small = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            small.SetPixels(Filled(16, Color.Black));
            small.Apply();
            small.SetPixels(Filled(16, new Color(1, 0, 0, 1)));
            Color32 before = RenderingHost.ReadTexturePixel(small, 2, 1);
            small.Apply();
            Color32 after = RenderingHost.ReadTexturePixel(small, 2, 1);
            Object.DestroyImmediate(small);
            Assert.AreEqual("0 0 0 255", before.r + " " + before.g + " " + before.b + " " + before.a);
            Assert.AreEqual("255 0 0 255", after.r + " " + after.g + " " + after.b + " " + after.a);
        }

        // Pixel (0, 0) black, (1, 0) white: the coordinate is not shifted by half a pixel.
        [TestCase(0f, 0f)]
        [TestCase(0.5f, 0.5f)]
        [TestCase(1f, 1f)]
        public void BilinearSamplesBlendWithoutAHalfPixelShift(float pixels, float grey)
        {
            Texture2D pair = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            pair.wrapMode = TextureWrapMode.Clamp;
            Color[] colours = Filled(16, Color.Black);
            colours[1] = Color.White;
            pair.SetPixels(colours);
            Color sample = pair.GetPixelBilinear(pixels / 4, 0);
            Object.DestroyImmediate(pair);
            Assert.AreEqual(grey, sample.r, 1e-6f);
            Assert.AreEqual(grey, sample.b, 1e-6f);
            Assert.AreEqual(1f, sample.a, 1e-6f);
        }

        [Test]
        public void BytesThatAreNoImageLeaveAnRgb24Placeholder()
        {
            Assert.IsTrue(texture.LoadImage(new byte[] { 1, 2, 3, 4, 5, 6, 7, 8 }));
            Assert.AreEqual(8, texture.width);
            Assert.AreEqual(8, texture.height);
            Assert.AreEqual(TextureFormat.RGB24, texture.format);
        }

        static string Channels(Color c)
        {
            return Mathf.RoundToInt(c.r * 255) + " " + Mathf.RoundToInt(c.g * 255) + " " + Mathf.RoundToInt(c.b * 255) + " " + Mathf.RoundToInt(c.a * 255);
        }

        [Test]
        public void APngDecodesToItsPixelsTopRowLast()
        {
            Assert.IsTrue(texture.LoadImage(ImageFixtures.TwoByTwoPng));
            Assert.AreEqual(2, texture.width);
            Assert.AreEqual(2, texture.height);
            // Row 0 is the bottom row of the image.
            string pixels = Channels(texture.GetPixel(0, 0)) + " | " + Channels(texture.GetPixel(1, 0)) + " | " +
                            Channels(texture.GetPixel(0, 1)) + " | " + Channels(texture.GetPixel(1, 1));
            Assert.AreEqual("0 0 255 255 | 255 255 255 128 | 255 0 0 255 | 0 255 0 255", pixels);
        }

        [Test]
        public void AJpegDecodesToItsBlocks()
        {
            Assert.IsTrue(texture.LoadImage(ImageFixtures.SixteenByEightJpeg));
            Assert.AreEqual(16, texture.width);
            Assert.AreEqual(8, texture.height);
            Color red = texture.GetPixel(3, 3);
            Color grey = texture.GetPixel(12, 5);
            Assert.AreEqual(1f, red.r, 3f / 255);
            Assert.AreEqual(0f, red.g, 3f / 255);
            Assert.AreEqual(0f, red.b, 3f / 255);
            Assert.AreEqual(192f / 255, grey.r, 2f / 255);
            Assert.AreEqual(192f / 255, grey.g, 2f / 255);
            Assert.AreEqual(192f / 255, grey.b, 2f / 255);
        }

        [Test]
        public void TheShortFormsOfApplyAndPackTexturesPassTheirDefaults()
        {
            texture.Apply();
            texture.Apply(false);
            Assert.AreEqual(new[] { "Texture2D, 1, 0", "Texture2D, 0, 0" }, RecordedCalls.Take(ApplyCall));

            Texture2D[] parts = { texture };
            Texture2D atlas = new Texture2D(1, 1);
            atlas.PackTextures(parts, 2);
            atlas.PackTextures(parts, 3, 512);
            Object.DestroyImmediate(atlas);
            Assert.AreEqual(new[] { "Texture2D, Texture2D[1], 2, 2048, 0", "Texture2D, Texture2D[1], 3, 512, 0" },
                            RecordedCalls.Take(PackCall));
        }

        [Test]
        public void ADestroyedTextureRaisesNullReference()
        {
            Texture2D gone = new Texture2D(2, 2);
            Object.DestroyImmediate(gone);
            Assert.Throws<NullReferenceException>(() => gone.Apply());
            Assert.Throws<NullReferenceException>(() => { int w = gone.width; });
        }
    }

    static class ImageFixtures
    {
        // 2 x 2, top row red and green, bottom row blue and half-transparent white.
        public static readonly byte[] TwoByTwoPng = {
            0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
            0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xB6, 0x0D,
            0x24, 0x00, 0x00, 0x00, 0x13, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0,
            0x1F, 0x0C, 0x81, 0x34, 0x08, 0x34, 0x00, 0x00, 0x49, 0x49, 0x09, 0x78, 0x28, 0xA0, 0xDB, 0x77,
            0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
        };

        // Baseline, 16 x 8, quantisation of ones and DC only: a red block (76, 85, 255 in YCbCr), then a grey 192 one.
        public static readonly byte[] SixteenByEightJpeg = {
            0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
            0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
            0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
            0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
            0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x08, 0x00, 0x10,
            0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00, 0xFF, 0xC4, 0x00, 0x1F, 0x00, 0x00,
            0x01, 0x05, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0xFF, 0xC4, 0x00, 0xB5, 0x10,
            0x00, 0x02, 0x01, 0x03, 0x03, 0x02, 0x04, 0x03, 0x05, 0x05, 0x04, 0x04, 0x00, 0x00, 0x01, 0x7D,
            0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07,
            0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0,
            0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28,
            0x29, 0x2A, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49,
            0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
            0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
            0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
            0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5,
            0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2,
            0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8,
            0xF9, 0xFA, 0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, 0x3F, 0x00,
            0xFC, 0x5F, 0xAF, 0xCA, 0x7A, 0xFE, 0xFE, 0x2B, 0xFB, 0xA0, 0xAF, 0xD5, 0x8A, 0xFE, 0x01, 0xEB,
            0xFF, 0xD9,
        };
    }
}
