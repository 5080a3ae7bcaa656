using System;
using System.IO;
using NUnit.Framework;

namespace VaravTests.Zorva
{
    [TestFixture]
    public class qorFileUtilityTest
    {
        string folder;

        [SetUp]
        public void MakeFolder()
        {
            folder = Path.Combine(Path.GetTempPath(), "zorva-files-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
        }

        [TearDown]
        public void RemoveFolder()
        {
            Directory.Delete(folder, true);
        }

        internal static readonly object[] IndexCases =
        {
            new object[] { "41 0D 42 0D 0A", "0D 0A", 0, 5, 3 },
            new object[] { "41 0D 42 0D 0A", "0D 0A", 0, 4, -1 },
            new object[] { "41 0D 42 0D 0A", "0D 0A", 3, 2, 3 },
            new object[] { "41 0D 42 0D 0A", "0D 0A", 4, 1, -1 },
            new object[] { "0D 0D 0D 0A", "0D 0D 0A", 0, 4, 1 },
            new object[] { "41 42", "41", 1, 1, -1 },
            new object[] { "41 42", "42", 0, 2, 1 },
            new object[] { "0D 0A 0D 0A", "0D 0A 0D 0A", 0, 4, 0 },
            new object[] { "0D 0A", "0D 0A 0D", 0, 2, -1 },
            new object[] { "41", "41", 1, 0, -1 },
        };

        [TestCaseSource("IndexCases")]
        public void IndexOfBytesStaysInsideTheWindow(string data, string pattern, int start, int count, int expected)
        {
            Assert.AreEqual(expected, qorFileUtility.IndexOfBytes(FrameBytes.FromHex(data), FrameBytes.FromHex(pattern), start, count));
        }

        [TestCase("", 0, 1)]
        [TestCase("0D", -1, 1)]
        [TestCase("0D", 0, 3)]
        [TestCase("0D", 3, 0)]
        [TestCase("0D", 0, -1)]
        public void IndexOfBytesRejectsAnEmptyPatternOrAWindowOutside(string pattern, int start, int count)
        {
            Assert.Throws(Is.InstanceOf<ArgumentException>(),
                () => qorFileUtility.IndexOfBytes(FrameBytes.FromHex("41 0D"), FrameBytes.FromHex(pattern), start, count));
        }

        [TestCase("", 24)]
        [TestCase("abc", 28)]
        [TestCase("pässwörd 'x' \"y\"", 0)]
        [TestCase("a longer text that spans several key lengths of sixteen bytes", 0)]
        public void ScrambleIsDeterministicAndRoundTrips(string text, int length)
        {
            using (var log = new LogCapture())
            {
                string scrambled = qorFileUtility.Scramble(text);
                if (length > 0)
                    Assert.AreEqual(length, scrambled.Length);
                Assert.AreEqual(scrambled, qorFileUtility.Scramble(text));
                Assert.AreEqual(text, qorFileUtility.Unscramble(scrambled));
                byte[] raw = Convert.FromBase64String(scrambled);
                Assert.AreEqual(16 + qorAppContext.Encoding.GetByteCount(text), raw.Length);
                if (text.Length > 0)
                    StringAssert.DoesNotContain(text, qorAppContext.Encoding.GetString(raw, 16, raw.Length - 16));
                Assert.IsEmpty(log.Lines);
            }
        }

        [Test]
        public void ScrambleMatchesItsRecipe()
        {
            // Base64 of the MD5 key, then the text XORed with the XOR of the key bytes.
            byte[] key = System.Security.Cryptography.MD5.Create().ComputeHash(new byte[] { 0x61, 0x62, 0x63 });
            byte mask = 0;
            foreach (byte b in key)
                mask ^= b;
            var expected = new byte[19];
            key.CopyTo(expected, 0);
            expected[16] = (byte)(0x61 ^ mask);
            expected[17] = (byte)(0x62 ^ mask);
            expected[18] = (byte)(0x63 ^ mask);
            Assert.AreEqual(Convert.ToBase64String(expected), qorFileUtility.Scramble("abc"));
        }

        [TestCase("AAAAAAAAAAAAAAAAAAAAAA==", false)]
        [TestCase("AAAAAAAAAAAAAA==", true)]
        [TestCase("not*base64!", true)]
        [TestCase(null, true)]
        public void UnscramblingBadTextGivesEmptyText(string text, bool logged)
        {
            using (var log = new LogCapture())
            {
                Assert.AreEqual("", qorFileUtility.Unscramble(text));
                Assert.AreEqual(logged, log.Lines.Count > 0);
            }
        }

        [TestCase("", "d41d8cd98f00b204e9800998ecf8427e")]
        [TestCase("abc", "900150983cd24fb0d6963f7d28e17f72")]
        public void DigestsAreLowerCaseHex(string text, string digest)
        {
            Assert.AreEqual(digest, qorFileUtility.TextDigest(text));
            string path = Path.Combine(folder, "f");
            File.WriteAllText(path, text);
            Assert.AreEqual(digest, qorFileUtility.FileDigest(path));
        }

        [Test]
        public void FileOperationsLogInsteadOfThrowing()
        {
            string a = Path.Combine(folder, "a");
            string b = Path.Combine(folder, "b");
            using (var log = new LogCapture())
            {
                Assert.IsFalse(qorFileUtility.FileExists(a));
                Assert.IsFalse(qorFileUtility.FileExists(null));
                qorFileUtility.DeleteFile(a);
                Assert.IsEmpty(log.Lines, "deleting nothing is no error");

                Assert.AreEqual(qorFileUtility.DigestErrorText, qorFileUtility.FileDigest(a));
                Assert.AreEqual(qorFileUtility.DigestErrorText, qorFileUtility.TextDigest(null));
                qorFileUtility.MoveFile(a, b);
                Assert.AreEqual(3, log.Lines.Count);

                File.WriteAllText(a, "1");
                File.WriteAllText(b, "2");
                qorFileUtility.MoveFile(a, b);
                Assert.AreEqual(4, log.Lines.Count, "the destination exists");
                Assert.AreEqual("2", File.ReadAllText(b));

                qorFileUtility.DeleteFile(b);
                qorFileUtility.MoveFile(a, b);
                Assert.IsFalse(qorFileUtility.FileExists(a));
                Assert.IsTrue(qorFileUtility.FileExists(b));
                Assert.AreEqual(4, log.Lines.Count);
            }
        }

        [Test]
        public void ByteArraysPassThroughToBytesAndOthersSerialize()
        {
            var bytes = new byte[] { 1, 2 };
            Assert.AreSame(bytes, qorFileUtility.ToBytes(bytes));
            Assert.AreNotSame(new sbyte[] { 1 }, qorFileUtility.ToBytes(new sbyte[] { 1 }));
            Assert.Greater(qorFileUtility.ToBytes(new sbyte[] { 1 }).Length, 1);
            Assert.Greater(qorFileUtility.ToBytes(5).Length, 4);
        }

        [Test]
        public void ErrorMessagesLoseTheirTrailingLineFeeds()
        {
            Assert.AreEqual("line one\nline two", qorFileUtility.ErrorMessage(new IOException("line one\nline two\n\n")));
            Assert.AreEqual("", qorFileUtility.ErrorMessage(null));
        }
    }
}
