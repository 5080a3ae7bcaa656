using System.Collections.Generic;
using System.Globalization;
using NUnit.Framework;
using qor;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>
    /// A text that does not fit its box at its own height is laid out a step smaller at a time until
    /// it does, each step's font size making its glyphs: the plan's glyphs are weighed at every such
    /// size, and at its own size alone for a text that surely fits its box there.
    /// </summary>
    [TestFixture]
    public class PlanFittedGlyphsTest
    {
        static string Number(double v)
        {
            return v.ToString("R", CultureInfo.InvariantCulture);
        }

        static string Element(string definition, string name, double scale, int width, int height, double factor = 1)
        {
            return "{\"name\":\"" + name + "\",\"definition\":\"" + definition + "\",\"scale\":" + Number(scale) + ",\"factor x\":" + Number(factor) +
                   ",\"factor y\":" + Number(factor) + ",\"states\":[{\"image\":\"s\",\"size\":{\"width\":" + width + ",\"height\":" + height + "}}]}";
        }

        // The demo's 1024 x 768 plan, one level, each element in an area of its own: what an area
        // builds stays far from its bound, and only the glyphs are weighed against theirs.
        static string Plan(IEnumerable<string> elements)
        {
            var areas = new List<string>();
            int n = 0;
            foreach (string e in elements)
                areas.Add("{\"name\":\"a" + (++n) + "\",\"style\":{\"image\":\"s\"},\"elements\":[" + e + "]}");
            return "{\"resources\":{\"resource list\":[{\"key\":\"s\",\"value\":\"s.png\"}]}," +
                   "\"definitions\":[{\"id\":\"1\",\"kind\":\"switch\"},{\"id\":\"2\",\"kind\":\"text\"}]," +
                   "\"plans\":[{\"name\":\"p\",\"plan size\":{\"width\":1024,\"height\":768},\"levels\":[{\"name\":\"l\",\"style\":{\"image\":\"s\"}," +
                   "\"areas\":[" + string.Join(",", areas.ToArray()) + "]}]}]}";
        }

        // Texts of six letters each, none shared, at scale 8 in boxes of that size.
        static IEnumerable<string> OwnLetterTexts(int count, int width, int height)
        {
            string letters = string.Empty;
            for (char c = '!'; c <= '~'; c++)
                if (c != '"' && c != '\\')
                    letters += c;
            for (int i = 0; i < count; i++)
                yield return Element("2", letters.Substring(6 * i, 6), 8, width, height);
        }

        static readonly JSONNode TextDefinition = JSONText.Parse("{\"id\":\"2\",\"kind\":\"text\"}");
        static readonly JSONNode SwitchDefinition = JSONText.Parse("{\"id\":\"1\",\"kind\":\"switch\"}");
        static readonly qorConfigurationCheck.PlanMeasure Demo =
            new qorConfigurationCheck.PlanMeasure(JSONText.Parse("{\"width\":1024,\"height\":768}"), new Dictionary<string, string>());

        // Font sizes at scale 1 and the fitting's steps down: 27, 24, 21, 19, 17.
        const long OwnSizeLetter = 27 * 27;
        const long FittedLetter = 27 * 27 + 24 * 24 + 21 * 21 + 19 * 19 + 17 * 17;

        [Test]
        public void AFittedTextsSizesAreItsOwnAndEachStepsDownToItsLeastShare()
        {
            var cases = new[]
            {
                new { Scale = 1.0, Sizes = new[] { 27, 24, 21, 19, 17 } },
                // Past the renderer's most the steps down make one size of 300, and the last its own.
                new { Scale = 16.0, Sizes = new[] { 300, 283 } },
                new { Scale = -16.0, Sizes = new[] { 300, 283 } },
                new { Scale = 0.0, Sizes = new int[0] },
                new { Scale = double.NaN, Sizes = new int[0] },
            };
            foreach (var c in cases)
                CollectionAssert.AreEqual(c.Sizes, qorConfigurationCheck.FittedFontSizes(c.Scale), "scale " + c.Scale);
        }

        [Test]
        public void ATextWeighsEverySizeItsFittingTakesUnlessItSurelyFitsAtItsOwn()
        {
            var cases = new[]
            {
                // 6 letters at scale 1 take 0.36 page units at the widest, 180 plan units 0.40.
                new { What = "six letters in a box they fit on one line", Definition = TextDefinition,
                      Element = Element("2", "abcdef", 1, 180, 40), Measure = Demo, Pixels = 6 * OwnSizeLetter },
                new { What = "six letters in a box too narrow", Definition = TextDefinition,
                      Element = Element("2", "abcdef", 1, 150, 40), Measure = Demo, Pixels = 6 * FittedLetter },
                new { What = "six letters in a box too low", Definition = TextDefinition,
                      Element = Element("2", "abcdef", 1, 180, 30), Measure = Demo, Pixels = 6 * FittedLetter },
                // The box's factors widen it as the scale does.
                new { What = "six letters in a box its factors make wide enough", Definition = TextDefinition,
                      Element = Element("2", "abcdef", 1, 90, 20, 2), Measure = Demo, Pixels = 6 * OwnSizeLetter },
                // Wrapped at spaces: three words of three letters on three lines.
                new { What = "three words on three lines of a tall box", Definition = TextDefinition,
                      Element = Element("2", "abc def ghi", 1, 100, 200), Measure = Demo, Pixels = 9 * OwnSizeLetter },
                new { What = "three words in a box of two lines", Definition = TextDefinition,
                      Element = Element("2", "abc def ghi", 1, 100, 80), Measure = Demo, Pixels = 9 * FittedLetter },
                new { What = "a word wider than its box", Definition = TextDefinition,
                      Element = Element("2", "abcdefghi", 1, 100, 200), Measure = Demo, Pixels = 9 * FittedLetter },
                // Letters of a script whose widths are not known may not fit, however wide the box.
                new { What = "letters of another script", Definition = TextDefinition,
                      Element = Element("2", "\u4E00\u4E01", 1, 1000, 700), Measure = Demo, Pixels = 2 * FittedLetter },
                new { What = "a box of a negative factor", Definition = TextDefinition,
                      Element = Element("2", "abcdef", 1, 180, 40, -1), Measure = Demo, Pixels = 6 * FittedLetter },
                new { What = "no measure of the plan", Definition = TextDefinition,
                      Element = Element("2", "abcdef", 1, 180, 40), Measure = (qorConfigurationCheck.PlanMeasure)null, Pixels = 6 * FittedLetter },
                // Another kind's name under it is not fitted to a box: the text size alone.
                new { What = "a switch's name in a small box", Definition = SwitchDefinition,
                      Element = Element("1", "abcdef", 16, 14, 14), Measure = Demo, Pixels = 6 * OwnSizeLetter },
            };
            foreach (var c in cases)
            {
                var glyphs = new qorConfigurationCheck.PlanGlyphs();
                Assert.IsNull(glyphs.Add(c.Definition, JSONText.Parse(c.Element), c.Measure), c.What);
                Assert.AreEqual(c.Pixels, glyphs.Pixels, c.What);
            }
        }

        [Test]
        public void APlanOfFittedTextsIsRefusedPastThePlansGlyphsAndTextsThatFitAreTakenAsBefore()
        {
            // Scale 8 is font size 216, and 194, 174, 157 and 141 down the fitting's steps:
            // 46,656 glyph pixels a letter at its own size, 159,098 over the five.
            const string Place = "plan 1 \"p\", level 1 \"l\", area ";
            var cases = new[]
            {
                // 84 letters at font size 216: 3,919,104.
                new { What = "14 texts that fit their boxes", Plan = Plan(OwnLetterTexts(14, 180, 40)), Reason = (string)null },
                new { What = "4 texts fitted to small boxes", Plan = Plan(OwnLetterTexts(4, 14, 14)), Reason = (string)null },
                new { What = "5 texts fitted to small boxes", Plan = Plan(OwnLetterTexts(5, 14, 14)),
                      Reason = Place + "5 \"a5\", element 1 \":;<=>?\": the plan's texts make 4772940 glyph pixels over their font sizes, more than 4000000" },
                new { What = "14 texts fitted to small boxes", Plan = Plan(OwnLetterTexts(14, 14, 14)),
                      Reason = Place + "5 \"a5\", element 1 \":;<=>?\": the plan's texts make 4772940 glyph pixels over their font sizes, more than 4000000" },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.Reason, qorConfigurationCheck.PlanSize(JSONText.Parse(c.Plan)), c.What);
        }
    }
}
