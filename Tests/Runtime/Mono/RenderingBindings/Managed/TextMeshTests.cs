using System;
using NUnit.Framework;
using VaravEngine;
using VaravTests;
using Object = VaravEngine.Object;

namespace RenderingTests
{
    [TestFixture]
    public class TextMeshTests
    {
        GameObject holder;
        TextMesh text;

        [SetUp]
        public void MakeText()
        {
            holder = new GameObject("text");
            holder.AddComponent(typeof(MeshRenderer));
            text = (TextMesh)holder.AddComponent(typeof(TextMesh));
        }

        [TearDown]
        public void DestroyText()
        {
            Object.DestroyImmediate(holder);
        }

        [Test]
        public void ANewTextMeshHasTheDefaults()
        {
            Assert.AreEqual("", text.text);
            Assert.IsTrue(text.richText);
            Assert.AreEqual(1f, text.characterSize);
            Assert.AreEqual(1f, text.lineSpacing);
            Assert.AreEqual(4f, text.tabSize);
            Assert.AreEqual(0, text.fontSize);
            Assert.AreEqual(FontStyle.Normal, text.fontStyle);
            Assert.AreEqual(TextAnchor.UpperLeft, text.anchor);
            Assert.AreEqual(TextAlignment.Left, text.alignment);
            Assert.AreEqual(0f, text.offsetZ);
            Assert.AreEqual(new Color(1, 1, 1, 1), text.color);
        }

        // Each channel is clamped, scaled to a byte with rounding (NaN giving 0) and read back over 255.
        [TestCase(1.2f, -0.1f, 0.5f, float.NaN, 255, 0, 128, 0)]
        [TestCase(0.25f, 0.002f, 0.998f, 1f, 64, 1, 254, 255)]
        public void TheColourIsStoredAsBytes(float r, float g, float b, float a, int br, int bg, int bb, int ba)
        {
            text.color = new Color(r, g, b, a);
            Color back = text.color;
            Assert.AreEqual(br / 255f, back.r, 1e-6f);
            Assert.AreEqual(bg / 255f, back.g, 1e-6f);
            Assert.AreEqual(bb / 255f, back.b, 1e-6f);
            Assert.AreEqual(ba / 255f, back.a, 1e-6f);
        }

        [Test]
        public void ANullTextReadsEmpty()
        {
            text.text = "Kitchen";
            Assert.AreEqual("Kitchen", text.text);
            text.text = null;
            Assert.AreEqual("", text.text);
        }

        [Test]
        public void TheEnumerationsPassTheirValuesUnchanged()
        {
            text.anchor = TextAnchor.MiddleCenter;
            text.alignment = TextAlignment.Right;
            text.fontStyle = FontStyle.BoldAndItalic;
            Assert.AreEqual(4, (int)text.anchor);
            Assert.AreEqual(2, (int)text.alignment);
            Assert.AreEqual(3, (int)text.fontStyle);
            text.anchor = (TextAnchor)11;
            Assert.AreEqual(11, (int)text.anchor);
        }

        [Test]
        public void AFontPassesThroughAndNoneGivesTheDefaultEveryTime()
        {
            Font fallback = text.font;
            Assert.AreSame(fallback, text.font);
            Font own = RenderingHost.NewFont();
            text.font = own;
            Assert.AreSame(own, text.font);
            text.font = null;
            Assert.AreSame(fallback, text.font);
            Object.DestroyImmediate(own);
        }

        [Test]
        public void ATextMeshMadeWithItsConstructorHasNoNativeSide()
        {
            TextMesh loose = new TextMesh();
            Assert.Throws<NullReferenceException>(() => { string t = loose.text; });
            Assert.Throws<NullReferenceException>(() => loose.color = Color.White);
            Assert.Throws<NullReferenceException>(() => { Color c = loose.color; });
            Assert.Throws<NullReferenceException>(() => { Font f = loose.font; });
        }
    }

    [TestFixture]
    public class MaterialPropertyBlockTests
    {
        [Test]
        public void AddingAppendsAndTheFirstValueIsRead()
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            int id = Shader.PropertyToID("_Level");
            block.AddFloat(id, 1);
            block.AddFloat("_Level", 2);
            Assert.AreEqual(1f, block.GetFloat(id));
            block.AddVector("_Offset", new Vector4(1, 2, 3, 4));
            block.AddVector("_Offset", new Vector4(5, 6, 7, 8));
            Assert.AreEqual(new Vector4(1, 2, 3, 4), block.GetVector("_Offset"));
            block.Clear();
            Assert.AreEqual(0f, block.GetFloat(id));
            block.AddFloat(id, 3);
            Assert.AreEqual(3f, block.GetFloat("_Level"));
        }

        [Test]
        public void AbsentValuesHaveTheirDefaults()
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            int id = Shader.PropertyToID("_Absent");
            Assert.AreEqual(0f, block.GetFloat(id));
            Assert.AreEqual(new Vector4(0, 0, 0, 0), block.GetVector(id));
            Assert.AreEqual(Matrix4x4.Identity, block.GetMatrix(id));
            Assert.IsNull(block.GetTexture(id));
            block.AddFloat(id, 1);
            Assert.AreEqual(Matrix4x4.Identity, block.GetMatrix(id), "a float is not a matrix");
        }

        [Test]
        public void ANullTextureAddsNothing()
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            RenderingHost.TakeLog();
            block.AddTexture("_MainTex", null);
            Assert.Contains("Invalid argument for AddTexture()", RenderingHost.TakeLog());
            Texture2D texture = new Texture2D(2, 2);
            block.AddTexture("_MainTex", texture);
            Assert.AreSame(texture, block.GetTexture("_MainTex"));
            Object.DestroyImmediate(texture);
        }

        [Test]
        public void TheFinaliserFreesOnlyTheBlock()
        {
            for (int i = 0; i < 100; i++)
                new MaterialPropertyBlock().AddFloat(i, i);
            GC.Collect();
            GC.WaitForPendingFinalizers();
            MaterialPropertyBlock kept = new MaterialPropertyBlock();
            kept.AddFloat(1, 5);
            Assert.AreEqual(5f, kept.GetFloat(1));
        }
    }
}

namespace RenderingTests
{
    // The font's texture-rebuild handler, called as the engine calls it: by name, on the font's
    // managed object.
    [TestFixture]
    public class FontRebuildHandlerTests
    {
        static void Rebuilt(Font font)
        {
            typeof(Font).GetMethod("InvokeFontTextureRebuildCallback_Internal", System.Reflection.BindingFlags.Instance |
                                   System.Reflection.BindingFlags.NonPublic).Invoke(font, null);
        }

        [Test]
        public void HandlersAddedThroughTheEventRunOnEachRebuildUntilTheFieldIsCleared()
        {
            Font font = new Font();
            Rebuilt(font); // no handler: nothing happens
            int first = 0, second = 0;
            Font.FontTextureRebuildCallback one = () => first++;
            font.fontTextureRebuildCallback += one;
            font.fontTextureRebuildCallback += () => second++;
            Rebuilt(font);
            Assert.AreEqual(1, first);
            Assert.AreEqual(1, second);
            font.fontTextureRebuildCallback -= one;
            Rebuilt(font);
            Assert.AreEqual(1, first);
            Assert.AreEqual(2, second);
            Assert.IsNotNull(font.textureRebuildCallback);
            font.textureRebuildCallback = null;
            Rebuilt(font);
            Assert.AreEqual(2, second);
        }
    }
}
