using System.Runtime.CompilerServices;
using NUnit.Framework;
using VaravEngine;

namespace IMGUIScripts
{
    public static class ContentHost
    {
        // A texture the case may show; each call makes a new one.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Texture NewTexture();
    }

    [TestFixture]
    public class GUIContentCases
    {
        [TearDown]
        public void ClearTheShared() { GUIContent.ClearShared(); }

        [Test]
        public void ConstructorsStoreTheirArgumentsAndKeepANullStringNull()
        {
            Texture image = ContentHost.NewTexture();
            GUIContent full = new GUIContent("t", image, "tip");
            Assert.AreEqual("t", full.text);
            Assert.AreSame(image, full.image);
            Assert.AreEqual("tip", full.tooltip);
            GUIContent plain = new GUIContent();
            Assert.AreEqual("", plain.text);
            Assert.IsNull(plain.image);
            Assert.AreEqual("", plain.tooltip);
            Assert.IsNull(new GUIContent((string)null).text);
            Assert.IsNull(new GUIContent("t", (string)null).tooltip);
            GUIContent imageAndTip = new GUIContent(image, "tip");
            Assert.AreEqual("", imageAndTip.text);
            Assert.AreEqual("tip", imageAndTip.tooltip);
        }

        [TestCase(null, TestName = "null text")]
        [TestCase("", TestName = "empty text")]
        public void WithoutTextTheHashIsZeroWhateverTheImageAndTooltip(string text)
        {
            Assert.AreEqual(0, new GUIContent(text, ContentHost.NewTexture(), "tip").hash);
            Assert.AreEqual(0, new GUIContent(text).hash);
        }

        [Test]
        public void TheHashIsThirtySevenTimesTheTextsHashAndIgnoresTheImage()
        {
            string text = "Connect";
            GUIContent a = new GUIContent(text, ContentHost.NewTexture());
            GUIContent b = new GUIContent(text, ContentHost.NewTexture(), "other tip");
            Assert.AreEqual(a.hash, b.hash);
            Assert.AreEqual(unchecked(text.GetHashCode() * 37), a.hash);
            Assert.AreNotEqual(a.hash, new GUIContent("Disconnect").hash);
        }

        [Test]
        public void SharedInstancesAreReusedAndClearedToNull()
        {
            GUIContent first = GUIContent.Shared("one");
            GUIContent second = GUIContent.Shared("two");
            Assert.AreSame(first, second);
            Assert.AreEqual("two", first.text);
            Texture image = ContentHost.NewTexture();
            GUIContent withImage = GUIContent.Shared(image);
            Assert.AreNotSame(first, withImage);
            Assert.AreSame(image, withImage.image);
            Assert.AreEqual("", withImage.text);
            GUIContent both = GUIContent.Shared("three", image);
            Assert.AreNotSame(first, both);
            Assert.AreNotSame(withImage, both);

            GUIContent.ClearShared();
            Assert.IsNull(first.text);
            Assert.AreEqual(0, first.hash);
            Assert.IsNull(withImage.image);
            Assert.IsNull(both.text);
            Assert.IsNull(both.image);
            Assert.AreSame(first, GUIContent.Shared("again"));
        }

        [Test]
        public void ACopyIsIndependentOfItsSource()
        {
            GUIContent source = new GUIContent("a", "tip");
            GUIContent copy = new GUIContent(source);
            copy.text = "b";
            copy.tooltip = "other";
            Assert.AreEqual("a", source.text);
            Assert.AreEqual("tip", source.tooltip);
        }

        [Test]
        public void ArrayFormsMakeOneNewContentAnElement()
        {
            Assert.AreEqual(0, GUIContent.ToContents(new string[0]).Length);
            Assert.AreEqual(0, GUIContent.ToContents(new Texture[0]).Length);
            GUIContent[] texts = GUIContent.ToContents(new string[] { "a", null });
            Assert.AreEqual(2, texts.Length);
            Assert.AreEqual("a", texts[0].text);
            Assert.IsNull(texts[1].text);
            Texture image = ContentHost.NewTexture();
            GUIContent[] images = GUIContent.ToContents(new Texture[] { image });
            Assert.AreSame(image, images[0].image);
            Assert.AreEqual("", images[0].text);
        }

        [Test]
        public void NoneStaysEmptyThroughTheSharedOnes()
        {
            GUIContent.Shared("x");
            GUIContent.Shared("y", ContentHost.NewTexture());
            GUIContent.ClearShared();
            Assert.AreEqual("", GUIContent.none.text);
            Assert.IsNull(GUIContent.none.image);
            Assert.AreEqual("", GUIContent.none.tooltip);
        }
    }
}
