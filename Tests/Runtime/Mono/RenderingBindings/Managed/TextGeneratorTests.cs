using System;
using NUnit.Framework;
using VaravEngine;
using VaravTests;
using Object = VaravEngine.Object;

namespace RenderingTests
{
    // The text generator over the engine's layout and a static font of three glyphs; the native
    // populate call is recorded, so a cache hit shows as no call.
    [TestFixture]
    public class TextGeneratorTests
    {
        const string PopulateCall = "VaravEngine.TextGenerator::INTERNAL_CALL_Populate_Internal";

        Font font;

        [SetUp]
        public void MakeFont()
        {
            font = FontTests.ThreeGlyphFont();
            RecordedCalls.Take(PopulateCall);
            RenderingHost.TakeLog();
        }

        [TearDown]
        public void DestroyFont()
        {
            Object.DestroyImmediate(font);
        }

        TextGenerationSettings Settings()
        {
            TextGenerationSettings settings = new TextGenerationSettings();
            settings.font = font;
            settings.color = new Color(1, 0.5f, 0.25f, 1);
            settings.anchor = TextAnchor.UpperLeft;
            settings.wrapMode = TextWrapMode.Overflow;
            settings.extents = new Vector2(200, 50);
            settings.pivot = new Vector2(0, 1);
            return settings;
        }

        [Test]
        public void ANewGeneratorHasItsCapacitiesAndNothingGenerated()
        {
            TextGenerator generator = new TextGenerator();
            Assert.AreEqual(204, generator.verts.Capacity);
            Assert.AreEqual(51, generator.characters.Capacity);
            Assert.AreEqual(20, generator.lines.Capacity);
            Assert.AreEqual(0, generator.vertexCount);
            Assert.AreEqual(0, generator.characterCount);
            Assert.AreEqual(0, generator.lineCount);
            Assert.AreEqual(new Rect(0, 0, 0, 0), generator.rectExtents);
            Assert.AreEqual(0, generator.verts.Count);
            TextGenerator small = new TextGenerator(3);
            Assert.AreEqual(16, small.verts.Capacity);
            Assert.AreEqual(4, small.characters.Capacity);
            generator.Dispose();
            small.Dispose();
        }

        [Test]
        public void APopulateLaysTheTextOutAndTheCopyCallsFillOnlyWhatWasGenerated()
        {
            TextGenerator generator = new TextGenerator();
            Assert.IsTrue(generator.Populate("abc", Settings()));
            // Four a character and the four the layout always adds.
            Assert.AreEqual(16, generator.vertexCount);
            // One record a character and one for the cursor after the last.
            Assert.AreEqual(4, generator.characterCount);
            Assert.AreEqual(1, generator.lineCount);
            Assert.Greater(generator.rectExtents.Width, 0f);
            Assert.AreEqual(0f, generator.rectExtents.X);
            Assert.AreEqual(generator.rectExtents.Width, generator.rectSize.x);

            UIVertex marker = new UIVertex();
            marker.position = new Vector3(-99, -99, -99);
            UIVertex[] longer = new UIVertex[20];
            for (int i = 0; i < longer.Length; ++i)
                longer[i] = marker;
            generator.GetVerts(longer);
            Assert.AreEqual(new Color32(255, 128, 64, 255), longer[0].color, "the colour crosses as bytes");
            for (int i = 16; i < 20; ++i)
                Assert.AreEqual(marker.position, longer[i].position, "slot " + i + " past the vertex count was written");
            UIVertex[] shorter = new UIVertex[2];
            generator.GetVerts(shorter);
            Assert.AreEqual(longer[1].position, shorter[1].position);

            // The fetched list holds the very records the copy call gives.
            ResizableList<UIVertex> verts = generator.verts;
            Assert.AreEqual(16, verts.Count);
            for (int i = 0; i < 16; ++i)
            {
                Assert.AreEqual(longer[i].position, verts[i].position);
                Assert.AreEqual(longer[i].color, verts[i].color);
                Assert.AreEqual(longer[i].uv, verts[i].uv);
            }
            UICharInfo[] characters = new UICharInfo[3];
            generator.GetCharacters(characters);
            Assert.AreEqual(8f, characters[1].charWidth);
            Assert.AreEqual(characters[1].cursorPosition, generator.characters[1].cursorPosition);
            Assert.AreEqual(0, generator.lines[0].startCharIndex);
            generator.Dispose();
        }

        [Test]
        public void TheSameTextAndSettingsAreNotLaidOutAgain()
        {
            TextGenerator generator = new TextGenerator();
            TextGenerationSettings settings = Settings();
            Assert.IsTrue(generator.Populate("abc", settings));
            Assert.AreEqual(1, RecordedCalls.Take(PopulateCall).Length);
            ResizableList<UIVertex> verts = generator.verts;

            // Colours within one byte step, extents and pivots within the relative tolerance.
            TextGenerationSettings near = settings;
            near.color = new Color(1, 0.5f + 0.001f, 0.25f, 1);
            near.extents = new Vector2(200 * (1 + 1e-7f), 50);
            near.pivot = new Vector2(0, 1 + 1e-7f);
            Assert.IsTrue(near.Equals(settings));
            Assert.IsFalse(generator.Populate("abc", near));
            Assert.AreEqual(0, RecordedCalls.Take(PopulateCall).Length, "the cache did not hold");
            Assert.AreSame(verts, generator.verts);
            Assert.AreEqual(16, generator.verts.Count);

            // Anything that lays out differently generates again.
            TextGenerationSettings[] different = new TextGenerationSettings[5];
            for (int i = 0; i < different.Length; ++i)
                different[i] = settings;
            different[0].color = new Color(1, 0.5f + 0.005f, 0.25f, 1);
            different[1].extents = new Vector2(201, 50);
            different[2].anchor = TextAnchor.MiddleCenter;
            different[3].richText = true;
            different[4].font = null;
            foreach (TextGenerationSettings changed in different)
                Assert.IsFalse(changed.Equals(settings));
            Assert.IsTrue(generator.Populate("abc", different[1]));
            Assert.IsTrue(generator.Populate("abd", different[1]), "another text");
            Assert.AreEqual(2, RecordedCalls.Take(PopulateCall).Length);
            generator.Invalidate();
            generator.Populate("abd", different[1]);
            Assert.AreEqual(1, RecordedCalls.Take(PopulateCall).Length, "Invalidate did not force a layout");
            Assert.IsTrue(generator.PopulateAlways("abd", different[1]));
            Assert.AreEqual(1, RecordedCalls.Take(PopulateCall).Length);
            generator.Dispose();
        }

        [Test]
        public void AStaticFontGetsItsOwnSizeAndWrappingWithTwoWarningsAndTheRepeatStillHitsTheCache()
        {
            TextGenerator generator = new TextGenerator();
            TextGenerationSettings settings = Settings();
            settings.fontSize = 14;
            settings.wrapMode = TextWrapMode.GrowToFit;
            generator.Populate("ab", settings);
            string[] call = RecordedCalls.Take(PopulateCall);
            Assert.AreEqual(1, call.Length);
            // Size, style, rich text, wrap mode and anchor as they reached the native call.
            StringAssert.Contains("Font, {1, 0.5, 0.25, 1}, 0, 0, 0, 0, 0, {200, 50}, {0, 1}", call[0]);
            Assert.AreEqual(2, RenderingHost.TakeLog().Length);
            Assert.IsFalse(generator.Populate("ab", settings));
            Assert.AreEqual(0, RecordedCalls.Take(PopulateCall).Length);
            Assert.AreEqual(0, RenderingHost.TakeLog().Length);
            generator.Dispose();
        }

        [Test]
        public void ListsAreCopiedOncePerGeneration()
        {
            TextGenerator generator = new TextGenerator();
            generator.Populate("abc", Settings());
            ResizableList<UIVertex> verts = generator.verts;
            // A write into the list's storage survives a second fetch: nothing was copied again.
            UIVertex changed = verts.buffer[0];
            changed.uv = new Vector2(42, 42);
            verts.buffer[0] = changed;
            Assert.AreSame(verts, generator.verts);
            Assert.AreEqual(new Vector2(42, 42), generator.verts[0].uv);
            generator.Populate("a", Settings());
            Assert.AreSame(verts, generator.verts);
            Assert.AreEqual(8, verts.Count);
            Assert.AreNotEqual(new Vector2(42, 42), verts[0].uv, "the next generation did not refill the list");
            generator.Dispose();
        }

        [Test]
        public void WithoutAFontNothingIsGenerated()
        {
            TextGenerator generator = new TextGenerator();
            generator.Populate("abc", Settings());
            TextGenerationSettings none = Settings();
            none.font = null;
            Assert.IsFalse(generator.Populate("abc", none));
            Assert.AreEqual(0, generator.vertexCount);
            Assert.AreEqual(0, generator.characterCount);
            Assert.AreEqual(0, generator.lineCount);
            Assert.AreEqual(0, generator.verts.Count);
            Assert.AreEqual(0, generator.characters.Count);
            Assert.AreEqual(0, generator.lines.Count);
            generator.Dispose();
        }

        [Test]
        public void DisposeFreesOnceAndEveryOtherCallRaisesAfterwards()
        {
            TextGenerator generator = new TextGenerator();
            generator.Dispose();
            generator.Dispose();
            Action[] calls = {
                () => { int unused = generator.vertexCount; },
                () => { int unused = generator.characterCount; },
                () => { int unused = generator.lineCount; },
                () => { Rect unused = generator.rectExtents; },
                () => generator.GetVerts(new UIVertex[1]),
                () => generator.GetCharacters(new UICharInfo[1]),
                () => generator.GetLines(new UILineInfo[1]),
                () => generator.PopulateAlways("abc", Settings()),
            };
            foreach (Action call in calls)
                Assert.AreEqual("GetRef", Assert.Throws<NullReferenceException>(() => call()).Message);
        }
    }
}
