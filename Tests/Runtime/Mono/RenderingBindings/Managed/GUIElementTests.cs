using System;
using NUnit.Framework;
using VaravEngine;
using VaravTests;
using Object = VaravEngine.Object;

namespace RenderingTests
{
    // The GUI texture's colour and texture and the GUI text's material, which colour tweens read
    // and write, over the engine's elements.
    [TestFixture]
    public class GUIElementTests
    {
        const string Tinted =
            "Shader \"Tests/GUITinted\" { Properties { _Color (\"Main\", Color) = (1,1,1,1) } SubShader { Pass { Color [_Color] } } }";

        GameObject holder;

        [SetUp]
        public void MakeHolder()
        {
            holder = new GameObject("gui");
        }

        [TearDown]
        public void DestroyHolder()
        {
            Object.DestroyImmediate(holder);
        }

        [Test]
        public void AGUITextureKeepsItsColourAndTexture()
        {
            GUITexture element = holder.AddComponent<GUITexture>();
            Assert.AreSame(element, holder.guiTexture);
            Assert.AreSame(element, holder.transform.guiTexture);
            Assert.AreEqual(new Color(0.5f, 0.5f, 0.5f, 0.5f), element.color);
            Assert.IsNull(element.texture);

            element.color = new Color(0.25f, 1, 0, 0.75f);
            Assert.AreEqual(new Color(0.25f, 1, 0, 0.75f), element.color);
            // Stored as given: the colour is a tint, not clamped to 0..1.
            element.color = new Color(2, -1, 0.5f, 1);
            Assert.AreEqual(new Color(2, -1, 0.5f, 1), element.color);

            Texture2D texture = new Texture2D(4, 4);
            element.texture = texture;
            Assert.AreSame(texture, element.texture);
            element.texture = null;
            Assert.IsNull(element.texture);
            element.texture = texture;
            Object.DestroyImmediate(texture);
            Assert.IsNull(element.texture, "a destroyed texture reads as none");
        }

        [Test]
        public void AGUITextColoursACopyOfItsOwn()
        {
            GUIText text = holder.AddComponent<GUIText>();
            GUIText other = new GameObject("other").AddComponent<GUIText>();
            Assert.AreSame(text, holder.guiText);
            Assert.IsNull(holder.guiTexture);
            Material shared = new Material(Tinted);
            shared.SetMainColor(new Color(1, 1, 1, 1));
            text.material = shared;
            other.material = shared;

            Material copy = text.material;
            Assert.AreNotSame(shared, copy);
            Assert.AreEqual("Tests/GUITinted (Instance)", copy.name);
            Assert.AreSame(copy, text.material, "the element keeps its copy");
            Assert.AreEqual(new Color(1, 1, 1, 1), copy.GetMainColor());
            copy.SetMainColor(new Color(0, 0, 1, 1));
            Assert.AreEqual(new Color(0, 0, 1, 1), text.material.GetMainColor());
            Assert.AreEqual(new Color(1, 1, 1, 1), shared.GetMainColor(), "the shared material was coloured");
            Assert.AreNotSame(copy, other.material);
            Assert.AreEqual(new Color(1, 1, 1, 1), other.material.GetMainColor(), "the other text was coloured");

            Object.DestroyImmediate(other.gameObject);
            Object.DestroyImmediate(shared);
        }

        [Test]
        public void AGUITextKeepsItsColourAsBytes()
        {
            GUIText text = holder.AddComponent<GUIText>();
            text.color = new Color(0.2f, 1.5f, -1, 0.5f);
            Assert.AreEqual(new Color(51 / 255f, 1, 0, 128 / 255f), text.color);
            text.color = new Color(float.NaN, 0.999f, 0.001f, 1);
            Assert.AreEqual(new Color(0, 1, 0, 1), text.color, "NaN is 0, and each channel rounds to its nearest byte");
        }

        [Test]
        public void AGUITextWithoutMaterialOrFontCopiesTheBuiltinFontMaterial()
        {
            Material builtin = RenderingHost.BuiltinFontMaterial();
            Assert.IsNotNull(builtin);
            GUIText text = holder.AddComponent<GUIText>();
            Material copy = text.material;
            Assert.IsNotNull(copy);
            Assert.AreNotSame(builtin, copy);
            Assert.AreEqual("Font.mat (Instance)", copy.name);
            Assert.AreSame(copy, text.material);
        }

        [Test]
        public void AGUITextTakesTheFontsMaterialBeforeTheBuiltinOne()
        {
            Font font = new Font("with material");
            Material own = new Material(Tinted);
            font.material = own;
            GUIText text = holder.AddComponent<GUIText>();
            text.font = font;
            Assert.AreSame(font, text.font);
            Material copy = text.material;
            Assert.AreEqual("Tests/GUITinted (Instance)", copy.name);
            Assert.AreSame(own, font.material, "the font keeps its own");
            Object.DestroyImmediate(own);
            Object.DestroyImmediate(font);
        }

        [Test]
        public void AGUITextureBorderIsACopyThatReachesTheElementOnlyWhenSet()
        {
            GUITexture element = holder.AddComponent<GUITexture>();
            RectOffset first = element.border;
            first.left = 7;
            first.bottom = 9;
            RectOffset second = element.border;
            Assert.AreNotSame(first, second);
            Assert.AreEqual(0, second.left, "changing the copy changed the element");
            element.border = first;
            RectOffset third = element.border;
            Assert.AreEqual(new[] { 7, 0, 0, 9 }, new[] { third.left, third.right, third.top, third.bottom });
            first.left = 100;
            Assert.AreEqual(7, element.border.left, "the element keeps its own values");
            var error = Assert.Throws<NullReferenceException>(() => element.border = null);
            Assert.AreEqual("GetRef", error.Message);
        }

        [Test]
        public void AGUITextKeepsWhatIsSet()
        {
            GUIText text = holder.AddComponent<GUIText>();
            text.text = "Lights \u00e9";
            text.pixelOffset = new Vector2(3, -2);
            text.alignment = TextAlignment.Right;
            text.anchor = TextAnchor.LowerRight;
            text.lineSpacing = 1.5f;
            text.tabSize = 8;
            text.fontSize = 21;
            text.fontStyle = FontStyle.BoldAndItalic;
            text.richText = false;
            Assert.AreEqual("Lights \u00e9", text.text);
            Assert.AreEqual(new Vector2(3, -2), text.pixelOffset);
            Assert.AreEqual(TextAlignment.Right, text.alignment);
            Assert.AreEqual(TextAnchor.LowerRight, text.anchor);
            Assert.AreEqual(1.5f, text.lineSpacing);
            Assert.AreEqual(8f, text.tabSize);
            Assert.AreEqual(21, text.fontSize);
            Assert.AreEqual(FontStyle.BoldAndItalic, text.fontStyle);
            Assert.IsFalse(text.richText);
            GUITexture element = new GameObject("inset").AddComponent<GUITexture>();
            element.pixelInset = new Rect(-4, 5, 60, 0.5f);
            Assert.AreEqual(new Rect(-4, 5, 60, 0.5f), element.pixelInset);
            Object.DestroyImmediate(element.gameObject);
        }

        [Test]
        public void DestroyedElementsRaise()
        {
            GUITexture element = holder.AddComponent<GUITexture>();
            GUIText text = new GameObject("text").AddComponent<GUIText>();
            Object.DestroyImmediate(element);
            Object.DestroyImmediate(text.gameObject);
            Assert.Throws<NullReferenceException>(() => { Color unused = element.color; });
            Assert.Throws<NullReferenceException>(() => element.color = new Color(1, 1, 1, 1));
            Assert.Throws<NullReferenceException>(() => element.texture = null);
            Assert.Throws<NullReferenceException>(() => { Material unused = text.material; });
            Assert.Throws<NullReferenceException>(() => text.material = null);
            // The binding layer's own error: no message of its own.
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => { string unused = text.text; }).Message);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => { RectOffset unused = element.border; }).Message);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => element.HitTest(new Vector3(1, 1, 0))).Message);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => element.GetScreenRect()).Message);
        }
    }
}
