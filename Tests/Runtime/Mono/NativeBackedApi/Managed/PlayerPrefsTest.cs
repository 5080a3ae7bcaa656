using System.IO;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests
{
    [TestFixture]
    public class PlayerPrefsTest
    {
        [SetUp]
        public void Begin()
        {
            PlayerPrefs.DeleteAll();
        }

        [TearDown]
        public void End()
        {
            PlayerPrefs.DeleteAll();
        }

        [Test]
        public void ValuesAreReadOnlyByTheirOwnKind()
        {
            PlayerPrefs.SetInt("i", 5);
            PlayerPrefs.SetFloat("f", 1.5f);
            PlayerPrefs.SetString("s", "7");
            Assert.AreEqual(5, PlayerPrefs.GetInt("i", 3));
            Assert.AreEqual(1.5f, PlayerPrefs.GetFloat("i", 1.5f));
            Assert.AreEqual("d", PlayerPrefs.GetString("i", "d"));
            Assert.AreEqual(7, PlayerPrefs.GetInt("f", 7));
            Assert.AreEqual(1.5f, PlayerPrefs.GetFloat("f", 0));
            Assert.AreEqual(3, PlayerPrefs.GetInt("s", 3));
            Assert.AreEqual(-1f, PlayerPrefs.GetFloat("s", -1));
            Assert.AreEqual("7", PlayerPrefs.GetString("s"));
            // A new value of another kind replaces the old one.
            PlayerPrefs.SetString("i", "now text");
            Assert.AreEqual(0, PlayerPrefs.GetInt("i"));
            Assert.AreEqual("now text", PlayerPrefs.GetString("i", "d"));
        }

        [Test]
        public void AtSignsAndUnderscoresNameOneKey()
        {
            PlayerPrefs.SetInt("a@b", 3);
            Assert.AreEqual(3, PlayerPrefs.GetInt("a_b"));
            Assert.IsTrue(PlayerPrefs.HasKey("a@b"));
            Assert.IsTrue(PlayerPrefs.HasKey("a_b"));
            PlayerPrefs.SetInt("a_b", 4);
            Assert.AreEqual(4, PlayerPrefs.GetInt("a@b"));
            PlayerPrefs.DeleteKey("a@b");
            Assert.IsFalse(PlayerPrefs.HasKey("a_b"));
        }

        [Test]
        public void MissingKeysGiveTheDefaults()
        {
            Assert.AreEqual(0, PlayerPrefs.GetInt("missing"));
            Assert.AreEqual(9, PlayerPrefs.GetInt("missing", 9));
            Assert.AreEqual(0f, PlayerPrefs.GetFloat("missing"));
            Assert.AreEqual("", PlayerPrefs.GetString("missing"));
            Assert.AreEqual("", PlayerPrefs.GetString("missing", ""));
            Assert.AreEqual("fallback", PlayerPrefs.GetString("missing", "fallback"));
        }

        [Test]
        public void DeletedKeysAreGoneForEveryGetter()
        {
            PlayerPrefs.SetString("empty", "");
            Assert.IsTrue(PlayerPrefs.HasKey("empty"));
            Assert.AreEqual("", PlayerPrefs.GetString("empty", "d"));
            PlayerPrefs.SetFloat("x", 2.5f);
            PlayerPrefs.DeleteKey("x");
            Assert.IsFalse(PlayerPrefs.HasKey("x"));
            Assert.AreEqual(-1f, PlayerPrefs.GetFloat("x", -1));
            Assert.AreEqual("d", PlayerPrefs.GetString("x", "d"));
            PlayerPrefs.DeleteAll();
            Assert.IsFalse(PlayerPrefs.HasKey("empty"));
        }

        [Test]
        public void NullKeysAndTextsAreEmptyStrings()
        {
            PlayerPrefs.SetString(null, null);
            Assert.IsTrue(PlayerPrefs.HasKey(""));
            Assert.AreEqual("", PlayerPrefs.GetString("", "d"));
        }

        [Test]
        public void TextSurvivesInUtf8()
        {
            PlayerPrefs.SetString("grüße", "温度 21°");
            Assert.AreEqual("温度 21°", PlayerPrefs.GetString("grüße"));
        }

        [Test]
        public void SaveWritesTheStoreToDisk()
        {
            PlayerPrefs.SetInt("saved", 12);
            PlayerPrefs.SetFloat("ratio", 0.25f);
            PlayerPrefs.Save();
            Assert.IsTrue(File.Exists(Preferences.FilePath()));
            PlayerPrefs.SetInt("unsaved", 1);
            Preferences.Reload();
            Assert.AreEqual(12, PlayerPrefs.GetInt("saved"));
            Assert.AreEqual(0.25f, PlayerPrefs.GetFloat("ratio"));
            Assert.IsFalse(PlayerPrefs.HasKey("unsaved"));
        }
    }
}
