using System;
using NUnit.Framework;
using VaravEngine;
using VaravTests;
using Object = VaravEngine.Object;

namespace RenderingTests
{
    // Fonts made by scripts, their glyph records and the questions asked of them, over the engine's
    // fonts.
    [TestFixture]
    public class FontTests
    {
        // A static font of three glyphs, 'a' to 'c', each 8 wide.
        internal static Font ThreeGlyphFont()
        {
            Font font = new Font("three glyphs");
            CharacterInfo[] records = new CharacterInfo[3];
            for (int i = 0; i < 3; ++i)
            {
                records[i].index = 'a' + i;
                records[i].uvRect = new Rect(i * 0.25f, 0, 0.25f, 0.5f);
                records[i].vertexRect = new Rect(0, -10, 8, 10);
                records[i].width = 8;
                records[i].flipped = i == 2;
            }
            font.characterInfo = records;
            return font;
        }

        [Test]
        public void AFontMadeByAScriptHasARunTimeIdAndItsName()
        {
            Font named = new Font("x");
            Font unnamed = new Font();
            Assert.Less(named.GetInstanceID(), 0);
            Assert.Less(unnamed.GetInstanceID(), 0);
            Assert.AreNotEqual(named.GetInstanceID(), unnamed.GetInstanceID());
            Assert.AreEqual("x", named.name);
            Assert.IsFalse(named.dynamic);
            Assert.IsNull(named.material);
            Object.DestroyImmediate(named);
            Object.DestroyImmediate(unnamed);
        }

        [Test]
        public void CharacterRecordsReadBackAndAnswerTheCharacterQuestions()
        {
            Font font = ThreeGlyphFont();
            CharacterInfo[] read = font.characterInfo;
            Assert.AreEqual(3, read.Length);
            Assert.AreEqual('b', read[1].index);
            Assert.AreEqual(new Rect(0.25f, 0, 0.25f, 0.5f), read[1].uvRect);
            Assert.IsTrue(read[2].flipped);
            Assert.IsTrue(font.HasCharacter('a'));
            Assert.IsFalse(font.HasCharacter('z'));

            CharacterInfo info;
            Assert.IsTrue(font.GetCharacterInfo('c', out info));
            Assert.AreEqual('c', info.index);
            Assert.AreEqual(new Rect(0.5f, 0, 0.25f, 0.5f), info.uvRect);
            Assert.AreEqual(new Rect(0, -10, 8, 10), info.vertexRect);
            Assert.AreEqual(8f, info.width);
            Assert.IsTrue(info.flipped);
            Assert.AreEqual(0, info.size);
            Assert.AreEqual(FontStyle.Normal, info.style);

            // A missing character leaves the caller's record as it was.
            CharacterInfo kept = new CharacterInfo();
            kept.index = 77;
            kept.width = 3.5f;
            kept.vertexRect = new Rect(1, 2, 3, 4);
            Assert.IsFalse(font.GetCharacterInfo('z', out kept));
            Assert.AreEqual(77, kept.index);
            Assert.AreEqual(3.5f, kept.width);
            Assert.AreEqual(new Rect(1, 2, 3, 4), kept.vertexRect);

            font.characterInfo = new CharacterInfo[0];
            Assert.IsFalse(font.HasCharacter('a'), "the lookup was not rebuilt");
            Object.DestroyImmediate(font);
        }

        [Test]
        public void AStaticFontRefusesNamesAndOverrides()
        {
            Font font = ThreeGlyphFont();
            RenderingHost.TakeLog();
            font.fontNames = new[] { "Arial", "Helvetica" };
            CollectionAssert.Contains(RenderingHost.TakeLog(), "Font.names can only be set for dynamic fonts.");
            Assert.AreEqual(0, font.fontNames.Length);
            CharacterInfo info;
            font.GetCharacterInfo('a', out info, 30, FontStyle.Bold);
            CollectionAssert.Contains(RenderingHost.TakeLog(), "Font size and style overrides are only supported for dynamic fonts.");
            Object.DestroyImmediate(font);
        }

        [Test]
        public void TheMaxVertexCountIsFourACharacterAndFourMore()
        {
            Assert.AreEqual(4, Font.GetMaxVertexCount(""));
            Assert.AreEqual(16, Font.GetMaxVertexCount("abc"));
        }

        [Test]
        public void CallsOnADestroyedFontRaiseWithoutMessage()
        {
            Font font = new Font("gone");
            Object.DestroyImmediate(font);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => font.HasCharacter('a')).Message);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => { CharacterInfo[] unused = font.characterInfo; }).Message);
        }
    }
}
