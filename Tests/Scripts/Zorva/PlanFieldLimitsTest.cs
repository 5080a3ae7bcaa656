using System.Collections.Generic;
using NUnit.Framework;
using qor;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>
    /// The bounds on the fields of a plan that size what its build makes, at their defaults: each
    /// field at its bound is taken, one past it refused with the place (plan, level, area, element)
    /// and the field named. And the plans the build cannot show: a level or area with no style, or
    /// one whose image no resource names, and a repeated definition id.
    /// </summary>
    [TestFixture]
    public class PlanFieldLimitsTest
    {
        // One plan of one level of one area of one element, each member list given as written (a
        // leading comma each); a second level when `levels` says so.
        static string Described(string definition = "", string element = "", string area = "", string level = "", string plan = "",
                                string elementName = "e", int levels = 1)
        {
            var list = new List<string>();
            for (int i = 0; i < levels; i++)
                list.Add("{\"name\":\"l\",\"style\":{\"image\":\"s\"}" + (i == 0 ? level : "") + ",\"areas\":[{\"name\":\"a\",\"style\":{\"image\":\"s\"}" +
                         area + ",\"elements\":[{\"name\":\"" + elementName + "\",\"definition\":\"1\",\"states\":[{\"image\":\"s\"}]" +
                         element + "}]}]}");
            return "{\"resources\":{\"resource list\":[{\"key\":\"s\",\"value\":\"s.png\"}]},\"definitions\":[{\"id\":\"1\",\"kind\":\"gauge\"" +
                   definition + "}],\"plans\":[{\"name\":\"p\"" + plan + ",\"levels\":[" + string.Join(",", list.ToArray()) + "]}]}";
        }

        static string Looks(int count)
        {
            var looks = new List<string>();
            for (int i = 0; i < count; i++)
                looks.Add("{\"image\":\"s\"}");
            return ",\"states\":[" + string.Join(",", looks.ToArray()) + "]";
        }

        static string Entries(int count)
        {
            var entries = new List<string>();
            for (int i = 0; i < count; i++)
                entries.Add("{\"level\":" + i + "}");
            return ",\"group list\":[" + string.Join(",", entries.ToArray()) + "]";
        }

        static string Member(string key, string text)
        {
            return ",\"" + key + "\":\"" + text + "\"";
        }

        const string Element = "plan 1 \"p\", level 1 \"l\", area 1 \"a\", element 1 \"e\": ";

        [Test]
        public void EachFieldIsTakenAtItsBoundAndRefusedPastItWithItsPlace()
        {
            string chars256 = new string('x', 256), chars257 = new string('x', 257);
            string long32 = new string('x', 32);
            var cases = new[]
            {
                new { At = Described(",\"segments\":100"), Over = Described(",\"segments\":101"),
                      Reason = Element + "its definition's \"segments\" is 101, more than 100" },
                // The row's gauge: two million segments took 763 MB and a frame of 2.9 s.
                new { At = Described(",\"segments\":-5"), Over = Described(",\"segments\":2000000"),
                      Reason = Element + "its definition's \"segments\" is 2000000, more than 100" },
                // The element's own looks, and the definition's (a dimmer's switch lends its looks).
                new { At = Described().Replace("\"states\":[{\"image\":\"s\"}]", Looks(32).Substring(1)),
                      Over = Described().Replace("\"states\":[{\"image\":\"s\"}]", Looks(33).Substring(1)),
                      Reason = Element + "\"states\" holds 33, more than 32" },
                new { At = Described(Looks(32)), Over = Described(Looks(33)), Reason = Element + "its definition's \"states\" holds 33, more than 32" },
                new { At = Described("", "", "", "", "", chars256), Over = Described("", "", "", "", "", chars257),
                      Reason = "plan 1 \"p\", level 1 \"l\", area 1 \"a\", element 1 \"" + long32 + "...\": \"name\" holds 257 characters, more than 256" },
                new { At = Described(Member("label", chars256)), Over = Described(Member("label", chars257)),
                      Reason = Element + "its definition's \"label\" holds 257 characters, more than 256" },
                new { At = Described(Member("state text 31", chars256)), Over = Described(Member("state text 31", chars257)),
                      Reason = Element + "its definition's \"state text 31\" holds 257 characters, more than 256" },
                new { At = Described(Member("state colour 0", chars256)), Over = Described(Member("state colour 0", chars257)),
                      Reason = Element + "its definition's \"state colour 0\" holds 257 characters, more than 256" },
                new { At = Described().Replace("\"name\":\"a\"", "\"name\":\"" + chars256 + "\""), Over = Described().Replace("\"name\":\"a\"", "\"name\":\"" + chars257 + "\""),
                      Reason = "plan 1 \"p\", level 1 \"l\", area 1 \"" + long32 + "...\": \"name\" holds 257 characters, more than 256" },
                new { At = Described().Replace("\"name\":\"l\"", "\"name\":\"" + chars256 + "\""), Over = Described().Replace("\"name\":\"l\"", "\"name\":\"" + chars257 + "\""),
                      Reason = "plan 1 \"p\", level 1 \"" + long32 + "...\": \"name\" holds 257 characters, more than 256" },
                new { At = Described().Replace("\"name\":\"p\"", "\"name\":\"" + chars256 + "\""), Over = Described().Replace("\"name\":\"p\"", "\"name\":\"" + chars257 + "\""),
                      Reason = "plan 1 \"" + long32 + "...\": \"name\" holds 257 characters, more than 256" },
                new { At = Described(Member("configuration", new string(' ', 4096))), Over = Described(Member("configuration", new string(' ', 4097))),
                      Reason = Element + "its definition's \"configuration\" holds 4097 characters, more than 4096" },
                new { At = Described(Member("address", new string('a', 2048))), Over = Described(Member("address", new string('a', 2049))),
                      Reason = Element + "its definition's \"address\" holds 2049 characters, more than 2048" },
                new { At = Described(Member("access code", new string('1', 2048))), Over = Described(Member("access code", new string('1', 2049))),
                      Reason = Element + "its definition's \"access code\" holds 2049 characters, more than 2048" },
                new { At = Described(Entries(16)), Over = Described(Entries(17)), Reason = Element + "its definition's \"group list\" holds 17, more than 16" },
                new { At = Described("", "", "", "", "", "e", 100), Over = Described("", "", "", "", "", "e", 101),
                      Reason = "plan 1 \"p\": \"levels\" holds 101, more than 100" },
                new { At = Described("", ",\"scale\":16"), Over = Described("", ",\"scale\":16.5"), Reason = Element + "\"scale\" is 16.5, beyond 16 either way" },
                new { At = Described("", ",\"factor x\":-16"), Over = Described("", ",\"factor x\":-17"),
                      Reason = Element + "\"factor x\" is -17, beyond 16 either way" },
                new { At = Described("", ",\"factor y\":0"), Over = Described("", ",\"factor y\":1e30"),
                      Reason = Element + "\"factor y\" is 1e30, beyond 16 either way" },
                new { At = Described().Replace("\"style\":{\"image\":\"s\"}", "\"style\":{\"image\":\"s\",\"scale\":16}"),
                      Over = Described().Replace("\"style\":{\"image\":\"s\"}", "\"style\":{\"image\":\"s\",\"scale\":-100}"),
                      Reason = "plan 1 \"p\", level 1 \"l\": style \"scale\" is -100, beyond 16 either way" },
                new { At = Described("", "", "", "", ",\"plan button\":{\"image\":\"s\",\"scale\":2}"),
                      Over = Described("", "", "", "", ",\"plan button\":{\"image\":\"s\",\"scale\":200}"),
                      Reason = "plan 1 \"p\": plan button \"scale\" is 200, beyond 16 either way" },
            };
            for (int i = 0; i < cases.Length; i++)
            {
                Assert.IsNull(qorConfigurationCheck.PlanSize(JSONText.Parse(cases[i].At)), "case " + i + " at its bound");
                Assert.AreEqual(cases[i].Reason, qorConfigurationCheck.PlanSize(JSONText.Parse(cases[i].Over)), "case " + i + " past it");
            }
        }

        // What the bounds refuse is only what the build reads: a member of another form, or a
        // field of a definition no element names, builds nothing and is not held to them.
        [Test]
        public void WhatTheBuildDoesNotReadIsNotHeldToTheBounds()
        {
            string[] taken =
            {
                Described(",\"segments\":\"many\""),
                Described(",\"segments\":{\"n\":2000000}"),
                Described(",\"label\":[\"" + new string('x', 300) + "\"]"),
                Described(",\"state text 32\":\"" + new string('x', 300) + "\""),
                Described().Replace("}],\"plans\"", "},{\"id\":\"9\",\"kind\":\"gauge\",\"segments\":2000000}],\"plans\""),
                Described("", ",\"scale\":\"wide\""),
            };
            for (int i = 0; i < taken.Length; i++)
                Assert.IsNull(qorConfigurationCheck.PlanSize(JSONText.Parse(taken[i])), "case " + i);
        }

        // The check reads what the plan holds, whatever a bound is set to: a user lifting the bound
        // on looks to the largest a setting takes (it once looked for that many state texts in
        // every definition, and never ended) still has the plan checked at once, and what it holds
        // past the default bound is held to the bound lifted.
        [Test]
        public void TheCheckDoesTheWorkThePlanHoldsWhateverTheBoundOnLooks()
        {
            int before = qorConfigurationCheck.Looks.Value;
            qorConfigurationCheck.Looks.Value = int.MaxValue;
            try
            {
                var watch = System.Diagnostics.Stopwatch.StartNew();
                Assert.IsNull(qorConfigurationCheck.PlanSize(JSONText.Parse(Described(Member("state text 0", "on") + Looks(40)))));
                Assert.AreEqual(Element + "its definition's \"state text 40\" holds 257 characters, more than 256",
                                qorConfigurationCheck.PlanSize(JSONText.Parse(Described(Member("state text 40", new string('x', 257))))));
                // Minutes when the check counted up to the bound.
                Assert.Less(watch.ElapsedMilliseconds, 5000);
            }
            finally
            {
                qorConfigurationCheck.Looks.Value = before;
            }
        }

        // Long names weigh what their glyphs build, past the 32 characters the kinds were weighed
        // with: a part of a switch for every five characters, two for each of a text's, which is
        // fitted into its box a word at a time.
        [Test]
        public void AnAreasWeightCountsItsElementsLongNames()
        {
            var cases = new[]
            {
                // 100 parts a switch, (256 - 32) / 5 = 45 more for its name: 1,450 switches.
                new { Kind = "switch", Name = 256, Bound = 1449, Reason = "an area's elements build as much as 1450 switches, more than 1449" },
                new { Kind = "switch", Name = 256, Bound = 1450, Reason = (string)null },
                new { Kind = "switch", Name = 32, Bound = 1000, Reason = (string)null },
                new { Kind = "switch", Name = 33, Bound = 1000, Reason = "an area's elements build as much as 1010 switches, more than 1000" },
                // 70 parts a text, 2 x 224 more for its name: 5,180 switches.
                new { Kind = "text", Name = 256, Bound = 5179, Reason = "an area's elements build as much as 5180 switches, more than 5179" },
                new { Kind = "text", Name = 256, Bound = 5180, Reason = (string)null },
                new { Kind = "text", Name = 32, Bound = 700, Reason = (string)null },
            };
            foreach (var c in cases)
            {
                var elements = new List<string>();
                for (int i = 0; i < 1000; i++)
                    elements.Add("{\"name\":\"" + new string('n', c.Name) + "\",\"definition\":\"1\"}");
                string text = "{\"definitions\":[{\"id\":\"1\",\"kind\":\"" + c.Kind + "\"}],\"plans\":[{\"levels\":[{\"areas\":[{\"elements\":[" +
                              string.Join(",", elements.ToArray()) + "]}]}]}]}";
                Assert.AreEqual(c.Reason, WithWeightBound(c.Bound, () => qorConfigurationCheck.PlanSize(JSONText.Parse(text))),
                                c.Kind + " named with " + c.Name + " under " + c.Bound);
            }
        }

        // Each look lays out its state text: two parts a character. A selector of 32 looks whose
        // state texts are of 256 characters weighs 115 + 31 x 55 + 32 x 256 x 2 parts, 10 of them
        // 1,821 switches; with no state texts, 10 x 18.2.
        [Test]
        public void AnAreasWeightCountsTheTextEachLookLaysOut()
        {
            var texts = new List<string>();
            for (int i = 0; i < 32; i++)
                texts.Add("\"state text " + i + "\":\"" + new string('t', 256) + "\"");
            var looks = new List<string>();
            for (int i = 0; i < 32; i++)
                looks.Add("{\"image\":\"s\"}");
            var elements = new List<string>();
            for (int i = 0; i < 10; i++)
                elements.Add("{\"definition\":\"1\",\"states\":[" + string.Join(",", looks.ToArray()) + "]}");
            string plan = ",\"plans\":[{\"levels\":[{\"areas\":[{\"elements\":[" + string.Join(",", elements.ToArray()) + "]}]}]}]}";
            string withTexts = "{\"definitions\":[{\"id\":\"1\",\"kind\":\"selector\"," + string.Join(",", texts.ToArray()) + "}]" + plan;
            string without = "{\"definitions\":[{\"id\":\"1\",\"kind\":\"selector\"}]" + plan;
            Assert.AreEqual("an area's elements build as much as 1821 switches, more than 1820",
                            WithWeightBound(1820, () => qorConfigurationCheck.PlanSize(JSONText.Parse(withTexts))));
            Assert.IsNull(WithWeightBound(1821, () => qorConfigurationCheck.PlanSize(JSONText.Parse(withTexts))));
            Assert.AreEqual("an area's elements build as much as 182 switches, more than 181",
                            WithWeightBound(181, () => qorConfigurationCheck.PlanSize(JSONText.Parse(without))));
        }

        static string WithWeightBound(int bound, System.Func<string> check)
        {
            int before = qorConfigurationCheck.MaxAreaWeight;
            qorConfigurationCheck.MaxAreaWeight = bound;
            try
            {
                return check();
            }
            finally
            {
                qorConfigurationCheck.MaxAreaWeight = before;
            }
        }

        [Test]
        public void APlanWhoseLevelsOrAreasCannotBeShownIsRefused()
        {
            string good = Described();
            var cases = new[]
            {
                new { Text = good, Reason = (string)null },
                // An area's picture names an image of the plan as well.
                new { Text = good.Replace("\"name\":\"a\",\"style\":{\"image\":\"s\"}", "\"name\":\"a\",\"area image\":\"a:room\",\"style\":{\"image\":\"a:room\"}"),
                      Reason = (string)null },
                new { Text = good.Replace("\"name\":\"a\",\"style\":{\"image\":\"s\"}", "\"name\":\"a\""),
                      Reason = "plan 1 \"p\", level 1 \"l\", area 1 \"a\": has no style" },
                new { Text = good.Replace("\"name\":\"a\",\"style\":{\"image\":\"s\"}", "\"name\":\"a\",\"style\":[]"),
                      Reason = "plan 1 \"p\", level 1 \"l\", area 1 \"a\": has no style" },
                new { Text = good.Replace("\"name\":\"l\",\"style\":{\"image\":\"s\"}", "\"name\":\"l\",\"style\":{\"image\":\"gone\"}"),
                      Reason = "plan 1 \"p\", level 1 \"l\": its style names the image \"gone\", which no resource names" },
                new { Text = good.Replace("\"name\":\"a\",\"style\":{\"image\":\"s\"}", "\"name\":\"a\",\"style\":{\"scale\":1}"),
                      Reason = "plan 1 \"p\", level 1 \"l\", area 1 \"a\": its style names the image \"\", which no resource names" },
                new { Text = good.Replace("\"name\":\"p\"", "\"name\":\"p\",\"plan button\":{\"image\":\"nowhere\"}"),
                      Reason = "plan 1 \"p\": its plan button names the image \"nowhere\", which no resource names" },
                new { Text = good.Replace("\"kind\":\"gauge\"}", "\"kind\":\"gauge\"},{\"id\":\"1\",\"kind\":\"switch\"}"),
                      Reason = "the definition id \"1\" is repeated" },
            };
            for (int i = 0; i < cases.Length; i++)
                Assert.AreEqual(cases[i].Reason, qorConfigurationCheck.PlanStyles(JSONText.Parse(cases[i].Text)), "case " + i);
        }
    }
}
