using NUnit.Framework;
using VaravEngine;
using VaravTests;

namespace RenderingTests
{
    [TestFixture]
    public class Texture2DTests
    {
        const string ApplyCall = "VaravEngine.Texture2D::Apply";
        const string PackCall = "VaravEngine.Texture2D::PackTextures";

        Texture2D texture;

        [SetUp]
        public void MakeTexture()
        {
            texture = new Texture2D(8, 8);
            RecordedCalls.Take(ApplyCall);
            RecordedCalls.Take(PackCall);
        }

        [TearDown]
        public void DestroyTexture()
        {
            Object.DestroyImmediate(texture);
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
    }
}
