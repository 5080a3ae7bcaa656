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
        }
    }
}
