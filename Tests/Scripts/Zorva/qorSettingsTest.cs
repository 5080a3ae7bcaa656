using System;
using System.Collections.Generic;
using System.IO;
using System.Text.RegularExpressions;
using NUnit.Framework;

namespace VaravTests.Zorva
{
    // The client's reader of the environment settings keeps the engine's rules over the engine's
    // table: every setting the table lists is there, and every mistyped value of each is one line
    // naming the setting, the value and what is used instead, said once.
    [TestFixture]
    public class qorSettingsTest
    {
        [TearDown]
        public void RestoreSink()
        {
            qorSettings.Sink = null;
        }

        [Test]
        public void TheTableIsTheEnginesTable()
        {
            string source = Environment.GetEnvironmentVariable("VARAV_SOURCE_DIR");
            Assert.IsNotNull(source);
            var names = new List<string>();
            foreach (string line in File.ReadAllLines(Path.Combine(source, "Runtime/Core/Utilities/EnvironmentSettings.inc")))
            {
                Match m = Regex.Match(line, "^VARAV_SETTING\\(\"(VARAV_[A-Z0-9_]+)\"");
                if (m.Success)
                    names.Add(m.Groups[1].Value);
            }
            Assert.Greater(names.Count, 20);
            var read = new List<string>();
            foreach (qorSetting setting in qorSettings.Table)
                read.Add(setting.Name);
            CollectionAssert.AreEqual(names, read);
        }

        // What each kind makes of the values users mistype: "value" taken as it is, "instead" the
        // setting's fallback for a bad value, "most" its most.
        static readonly string[][] Expectations =
        {
            new[] { "count", "0", "instead" }, new[] { "count", "-1", "instead" }, new[] { "count", "abc", "instead" },
            new[] { "count", "1000000000000", "most" }, new[] { "count", " 50", "instead" },
            new[] { "number", "0", "instead" }, new[] { "number", "-1", "instead" }, new[] { "number", "abc", "instead" },
            new[] { "number", "1000000000000", "instead" }, new[] { "number", " 50", "instead" },
            new[] { "flag", "0", "value" }, new[] { "flag", "-1", "instead" }, new[] { "flag", "abc", "instead" },
            new[] { "flag", "1000000000000", "instead" }, new[] { "flag", " 50", "instead" },
            new[] { "address", "0", "instead" }, new[] { "address", "-1", "instead" }, new[] { "address", "abc", "instead" },
            new[] { "address", "1000000000000", "instead" }, new[] { "address", " 50", "instead" },
            new[] { "word", "0", "instead" }, new[] { "word", "-1", "instead" }, new[] { "word", "abc", "instead" },
            new[] { "word", "1000000000000", "instead" }, new[] { "word", " 50", "instead" },
            new[] { "text", "0", "value" }, new[] { "text", " 50", "value" },
        };

        [Test]
        public void EveryMistypedValueOfEverySettingIsOneLineSayingWhatIsUsed()
        {
            int swept = 0;
            foreach (qorSetting setting in qorSettings.Table)
            {
                foreach (string[] e in Expectations)
                {
                    if (e[0] != setting.Kind)
                        continue;
                    string what = setting.Name + "=\"" + e[1] + "\"";
                    var lines = new List<string>();
                    qorSettings.Sink = lines.Add;
                    Environment.SetEnvironmentVariable(setting.Name, e[1]);
                    string first, again;
                    try
                    {
                        first = qorSettings.Text(setting.Name);
                        again = qorSettings.Text(setting.Name);
                    }
                    finally
                    {
                        Environment.SetEnvironmentVariable(setting.Name, null);
                    }
                    swept++;
                    string used = e[2] == "value" ? e[1] : e[2] == "most" ? setting.Most : setting.Instead;
                    Assert.AreEqual(used, first, what);
                    Assert.AreEqual(first, again, what);
                    if (e[2] == "value")
                    {
                        Assert.AreEqual(0, lines.Count, what);
                        continue;
                    }
                    Assert.AreEqual(1, lines.Count, what + ": one line, once");
                    StringAssert.StartsWith(what + ": ", lines[0]);
                    StringAssert.EndsWith("; " + (used.Length == 0 ? "none" : used) + " is used", lines[0]);
                }
            }
            Assert.Greater(swept, 100);
        }

        [Test]
        public void BothEndsOfARangeAreTakenAndOnePastThemIsNot()
        {
            foreach (qorSetting setting in qorSettings.Table)
            {
                string line;
                Assert.AreEqual(setting.Default, qorSettings.Read(setting, null, out line), setting.Name);
                Assert.IsNull(line);
                if (setting.Kind != "count" && setting.Kind != "number")
                    continue;
                ulong least = ulong.Parse(setting.Least), most = ulong.Parse(setting.Most);
                foreach (ulong value in new[] { least, most })
                {
                    Assert.AreEqual(value.ToString(), qorSettings.Read(setting, value.ToString(), out line), setting.Name);
                    Assert.IsNull(line, setting.Name);
                }
                Assert.AreEqual(setting.Kind == "count" ? setting.Most : setting.Instead, qorSettings.Read(setting, (most + 1).ToString(), out line));
                Assert.IsNotNull(line);
                Assert.AreEqual(setting.Instead, qorSettings.Read(setting, (least - 1).ToString(), out line), setting.Name);
                Assert.IsNotNull(line);
            }
        }
    }
}
