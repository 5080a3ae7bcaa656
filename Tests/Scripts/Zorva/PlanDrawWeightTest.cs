using System.Collections.Generic;
using NUnit.Framework;
using qor;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>
    /// What an area's elements draw every frame and lay out, weighed before anything is built: the
    /// screen each covers at its scale and factors, the pictures of their own the area shows, the
    /// glyphs a text makes at its font size. Each on both sides of its bound, the plans a real home
    /// sends (switches at scale 1, a few pictures, short titles) taken as before.
    /// </summary>
    [TestFixture]
    public class PlanDrawWeightTest
    {
        const string Area = "plan 1 \"p\", level 1 \"l\", area 1 \"a\"";
        // The heaviest area is refused by its weight, the plan's heaviest named by it.
        const string Heavy = "an area's elements build as much as ";

        // The demo's 1024 x 768 plan, one level of one area of these elements; the resources name
        // the style picture "s" and the pictures "own0" and on.
        static string Plan(IEnumerable<string> elements, int pictures = 0)
        {
            var resources = new List<string> { "{\"key\":\"s\",\"value\":\"s.png\"}" };
            for (int i = 0; i < pictures; i++)
                resources.Add("{\"key\":\"own" + i + "\",\"value\":\"own" + i + ".png\"}");
            return "{\"resources\":{\"resource list\":[" + string.Join(",", resources.ToArray()) + "]}," +
                   "\"definitions\":[{\"id\":\"1\",\"kind\":\"switch\"},{\"id\":\"2\",\"kind\":\"text\"}]," +
                   "\"plans\":[{\"name\":\"p\",\"plan size\":{\"width\":1024,\"height\":768},\"levels\":[{\"name\":\"l\",\"style\":{\"image\":\"s\"}," +
                   "\"areas\":[{\"name\":\"a\",\"style\":{\"image\":\"s\"},\"elements\":[" + string.Join(",", new List<string>(elements).ToArray()) +
                   "]}]}]}]}";
        }

        static string Element(string definition, string name, double scale, double factor, int side, string image, int tall = 0)
        {
            System.Func<double, string> number = v => v.ToString(System.Globalization.CultureInfo.InvariantCulture);
            return "{\"name\":\"" + name + "\",\"definition\":\"" + definition + "\",\"scale\":" + number(scale) + ",\"factor x\":" + number(factor) +
                   ",\"factor y\":" + number(factor) + ",\"states\":[{\"image\":\"" + image + "\",\"size\":{\"width\":" + side + ",\"height\":" +
                   (tall > 0 ? tall : side) + "}}]}";
        }

        static IEnumerable<string> Switches(int count, double scale, double factor = 1, int side = 14)
        {
            for (int i = 0; i < count; i++)
                yield return Element("1", "e", scale, factor, side, "s");
        }

        static IEnumerable<string> OwnPictures(int count)
        {
            for (int i = 0; i < count; i++)
                yield return Element("1", "e", 1, 1, 14, "own" + i);
        }

        static IEnumerable<string> Texts(params string[] names)
        {
            foreach (string name in names)
                yield return Element("2", name, 16, 1, 14, "s");
        }

        // Texts of six letters at scale 16 in boxes they fit at their own size (170 x 39, some 0.8 of
        // a screen each): laid out at that size alone. In the boxes above they are fitted, and laid
        // out a step smaller at a time as well.
        static IEnumerable<string> FittingTexts(params string[] names)
        {
            foreach (string name in names)
                yield return Element("2", name, 16, 1, 170, "s", 39);
        }

        static string Check(string plan)
        {
            return qorConfigurationCheck.PlanSize(JSONText.Parse(plan));
        }

        [Test]
        public void EachWeightOfWhatIsDrawnIsTakenAtItsBoundAndRefusedPastIt()
        {
            var cases = new[]
            {
                // A real home's area: 2,000 switches of 14 x 14 at scale 1, exactly the bound.
                new { What = "2,000 switches at scale 1", Plan = Plan(Switches(2000, 1)), Reason = (string)null },
                // Each covers 6.4 % of the screen at scale 16: 19.76 switches each.
                new { What = "101 switches at scale 16", Plan = Plan(Switches(101, 16)), Reason = (string)null },
                new { What = "102 switches at scale 16", Plan = Plan(Switches(102, 16)), Reason = Heavy + "2016 switches, more than 2000" },
                // At scale 16 and factors 16 each covers the whole screen, and no more.
                new { What = "6 switches at scale and factors 16", Plan = Plan(Switches(6, 16, 16)), Reason = (string)null },
                new { What = "7 switches at scale and factors 16", Plan = Plan(Switches(7, 16, 16)), Reason = Heavy + "2236 switches, more than 2000" },
                // Negative factors draw as large.
                new { What = "7 switches at scale -16 and factors -16", Plan = Plan(Switches(7, -16, -16)), Reason = Heavy + "2236 switches, more than 2000" },
                // The first four pictures are in the kinds' weight; each further one weighs five switches.
                new { What = "336 pictures of their own", Plan = Plan(OwnPictures(336), 336), Reason = (string)null },
                new { What = "337 pictures of their own", Plan = Plan(OwnPictures(337), 337), Reason = Heavy + "2002 switches, more than 2000" },
                // One picture shown by 2,000 elements is one texture and one draw.
                new { What = "2,000 switches of one picture", Plan = Plan(System.Linq.Enumerable.Repeat(Element("1", "e", 1, 1, 14, "own0"), 2000), 1),
                      Reason = (string)null },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.Reason, Check(c.Plan), c.What);
        }

        [Test]
        public void ATextsGlyphsAreWeighedAtItsFontSizeEachLetterOfASizeOnce()
        {
            // Scale 16 is font size 300 on a screen 1080 high: 90,000 pixels a letter.
            Assert.AreEqual(300, qorConfigurationCheck.FontSize(16));
            Assert.AreEqual(27, qorConfigurationCheck.FontSize(1));
            Assert.AreEqual(0, qorConfigurationCheck.FontSize(float.NaN));
            System.Func<int, string> Text = n => Area + ", element " + n + " \"";
            var cases = new[]
            {
                new { What = "six letters at scale 16", Plan = Plan(Texts("abcdef")), Reason = (string)null },
                new { What = "a space makes no glyph", Plan = Plan(Texts("abc def")), Reason = (string)null },
                new { What = "seven letters at scale 16", Plan = Plan(Texts("abcdefg")),
                      Reason = Text(1) + "abcdefg\": its text makes 630000 glyph pixels (7 letters at font size 300), more than 600000" },
                // Letters already made at a size are not made again.
                new { What = "a hundred texts of the same six letters", Plan = Plan(Texts(new List<string>(System.Linq.Enumerable.Repeat("fedcba", 100)).ToArray())),
                      Reason = (string)null },
                new { What = "seven texts of six letters of their own", Plan = Plan(FittingTexts("abcdef", "ghijkl", "mnopqr", "stuvwx", "yzABCD", "EFGHIJ", "KLMNOP")),
                      Reason = (string)null },
                new { What = "eight texts of six letters of their own", Plan = Plan(FittingTexts("abcdef", "ghijkl", "mnopqr", "stuvwx", "yzABCD", "EFGHIJ", "KLMNOP", "QRSTUV")),
                      Reason = Text(8) + "QRSTUV\": the plan's texts make 4320000 glyph pixels over their font sizes, more than 4000000" },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.Reason, Check(c.Plan), c.What);
        }

        [Test]
        public void ASwitchNameOf256LettersIsTakenAtTheTextSize()
        {
            var letters = new System.Text.StringBuilder();
            for (int i = 0; i < 256; i++)
                letters.Append((char)(0x4E00 + i));
            Assert.IsNull(Check(Plan(new[] { Element("1", letters.ToString(), 16, 1, 14, "s") })));
        }
    }
}
