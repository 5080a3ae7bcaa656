using System;
using System.Text;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Web
{
    [TestFixture]
    public class WWWEscaperTest
    {
        static string Ascii(byte[] bytes) { return Encoding.ASCII.GetString(bytes); }

        static byte[] Bytes(params int[] values)
        {
            byte[] bytes = new byte[values.Length];
            for (int i = 0; i < values.Length; i++)
                bytes[i] = (byte)values[i];
            return bytes;
        }

        [Test]
        public void EncodingEscapesControlsHighBytesAndTheSetsPunctuation()
        {
            var cases = new[]
            {
                new { input = Bytes(0x0A), url = "%0a", qp = "=0A" },
                new { input = Bytes(0x7F), url = "%7f", qp = "=7F" },
                new { input = Bytes(0xC3), url = "%c3", qp = "=C3" },
                new { input = Bytes(0x00, 0x1F, 0xFF), url = "%00%1f%ff", qp = "=00=1F=FF" },
                new { input = Bytes(0x20), url = "+", qp = "_" },
                new { input = Bytes('%', '+'), url = "%25%2b", qp = "%+" },
                new { input = Bytes('=', '_', '?'), url = "%3d_%3f", qp = "=3D=5F=3F" },
                new { input = Bytes('"', '\\'), url = "%22%5c", qp = "=22=5C" },
                new { input = Bytes('a', 'Z', '0', '-', '.', '~'), url = "aZ0-.~", qp = "aZ0-=2E~" },
                new { input = Bytes(), url = "", qp = "" },
            };
            foreach (var c in cases)
            {
                Assert.AreEqual(c.url, Ascii(WWWEscaper.UrlEncode(c.input)), c.url);
                Assert.AreEqual(c.qp, Ascii(WWWEscaper.QpEncode(c.input)), c.qp);
            }
        }

        // What may stand bare after URL escaping is exactly what a URI never has to escape: the
        // letters, digits and "-._~". Anything else bare could end or split the component.
        [Test]
        public void UrlEncodingLeavesOnlyTheUnreservedCharactersBare()
        {
            const string unreserved = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
            for (int b = 0; b < 256; b++)
            {
                string encoded = Ascii(WWWEscaper.UrlEncode(Bytes(b)));
                if (b == 0x20)
                    Assert.AreEqual("+", encoded);
                else if (unreserved.IndexOf((char)b) >= 0)
                    Assert.AreEqual(((char)b).ToString(), encoded, "byte " + b);
                else
                    Assert.AreEqual("%" + b.ToString("x2"), encoded, "byte " + b);
            }
        }

        // An encoded word must not hold its own delimiters ('=', '?'), the space stand-in, or
        // anything that ends a quoted header value.
        [Test]
        public void QpEncodingEscapesEverySpecialOfAnEncodedWord()
        {
            foreach (char c in "()<>@,;:\\\"/[]?.=_")
                Assert.AreEqual("=" + ((int)c).ToString("X2"), WWWEscaper.QpEncode(c.ToString()), c.ToString());
            foreach (char c in "aZ09-!*+%#~")
                Assert.AreEqual(c.ToString(), WWWEscaper.QpEncode(c.ToString()), c.ToString());
        }

        [Test]
        public void StringFormsEncodeTheTextsBytesInTheEncoding()
        {
            Assert.AreEqual("=C3=A9", WWWEscaper.QpEncode("é"));
            Assert.AreEqual("_", WWWEscaper.QpEncode(" "));
            Assert.AreEqual("%c3%a9+x", WWWEscaper.UrlEncode("é x"));
            Assert.AreEqual("%e9", WWWEscaper.UrlEncode("é", Encoding.GetEncoding(28591)));
            Assert.AreEqual("A%00", WWWEscaper.UrlEncode("A", Encoding.Unicode));
            Assert.AreEqual("=F0=9F=98=80", WWWEscaper.QpEncode("\U0001F600"));
        }

        [Test]
        public void DecodingTurnsBadPairsIntoAQuestionMarkAndKeepsATrailingEscape()
        {
            var cases = new[]
            {
                new { input = "a+b%41", url = "a bA" },
                new { input = "%4a%4A", url = "JJ" },
                new { input = "%4", url = "%4" },
                new { input = "ab%", url = "ab%" },
                new { input = "%", url = "%" },
                new { input = "%zz", url = "?" },
                new { input = "%4G", url = "?" },
                new { input = "%G4x", url = "?x" },
                // The pair after an escape is taken whole even when it starts with another escape.
                new { input = "%%41", url = "?1" },
                new { input = "%c3%a9", url = "é" },
                new { input = "", url = "" },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.url, WWWEscaper.UrlDecode(c.input), c.input);

            Assert.AreEqual("é b", WWWEscaper.QpDecode("=C3=A9_b"));
            Assert.AreEqual("+%", WWWEscaper.QpDecode("+%"));
            Assert.AreEqual("é", WWWEscaper.UrlDecode("%e9", Encoding.GetEncoding(28591)));
        }

        [Test]
        public void DecodingGoesThroughAsciiSoOtherCharactersBecomeQuestionMarks()
        {
            Assert.AreEqual("a?b", WWWEscaper.UrlDecode("aéb"));
            Assert.AreEqual("? ", WWWEscaper.QpDecode("ü_"));
        }

        [Test]
        public void HexPairsReadBothCasesAndCountLowControlBytesAsDigits()
        {
            var cases = new[]
            {
                new { pair = Bytes('4', '1'), value = 0x41 },
                new { pair = Bytes('f', 'F'), value = 0xFF },
                new { pair = Bytes('0', '0'), value = 0x00 },
                new { pair = Bytes(0x01, 0x02), value = 0x12 },
                new { pair = Bytes(0x0F, 0x00), value = 0xF0 },
                new { pair = Bytes(0x10, '0'), value = (int)'?' },
                new { pair = Bytes('0', 'g'), value = (int)'?' },
                new { pair = Bytes('/', '0'), value = (int)'?' },
                new { pair = Bytes(':', '0'), value = (int)'?' },
                new { pair = Bytes('@', '0'), value = (int)'?' },
                new { pair = Bytes('G', '0'), value = (int)'?' },
                new { pair = Bytes('`', '0'), value = (int)'?' },
                new { pair = Bytes(0xC3, '0'), value = (int)'?' },
            };
            foreach (var c in cases)
            {
                string at = c.pair[0] + "," + c.pair[1];
                Assert.AreEqual(c.value, WWWEscaper.HexPairToByte(c.pair, 0), at);
                byte[] shifted = Bytes('x', c.pair[0], c.pair[1]);
                Assert.AreEqual(c.value, WWWEscaper.HexPairToByte(shifted, 1), at);
            }
            CollectionAssert.AreEqual(Bytes(0x12), WWWEscaper.UrlDecode(Bytes('%', 0x01, 0x02)));
            CollectionAssert.AreEqual(Bytes(0x12), WWWEscaper.QpDecode(Bytes('=', 0x01, 0x02)));
        }

        [Test]
        public void TheCoreEscaperTakesItsParametersAsGiven()
        {
            byte[] digits = Encoding.ASCII.GetBytes("0123456789abcdef");
            CollectionAssert.AreEqual(Encoding.ASCII.GetBytes("c3"), WWWEscaper.ByteToHexPair(0xC3, digits));
            CollectionAssert.AreEqual(Encoding.ASCII.GetBytes("0a"), WWWEscaper.ByteToHexPair(0x0A, digits));
            byte[] escaped = WWWEscaper.Escape(Encoding.ASCII.GetBytes("a b!c"), (byte)'$', (byte)'*', Encoding.ASCII.GetBytes("!"), true);
            Assert.AreEqual("a*b$21c", Ascii(escaped));
            Assert.AreEqual("a b!c", Ascii(WWWEscaper.Unescape(escaped, (byte)'$', (byte)'*')));
            Assert.IsTrue(WWWEscaper.ContainsByte(Bytes(1, 2, 3), 3));
            Assert.IsFalse(WWWEscaper.ContainsByte(Bytes(1, 2, 3), 4));
            Assert.IsFalse(WWWEscaper.ContainsByte(Bytes(), 0));
        }

        [Test]
        public void SevenBitCleanMeansPrintableAsciiOnly()
        {
            var cases = new[]
            {
                new { text = "", clean = true },
                new { text = "name with spaces ~!", clean = true },
                new { text = "a\"b\\c", clean = true },
                new { text = "\t", clean = false },
                new { text = "a\r\nb", clean = false },
                new { text = "\u007F", clean = false },
                new { text = "é", clean = false },
                new { text = "\0", clean = false },
            };
            foreach (var c in cases)
            {
                Assert.AreEqual(c.clean, WWWEscaper.IsSevenBitClean(c.text), c.text);
                Assert.AreEqual(c.clean, WWWEscaper.IsSevenBitClean(Encoding.UTF8.GetBytes(c.text)), c.text);
            }
            // In UTF-16 even a letter has a zero byte.
            Assert.IsFalse(WWWEscaper.IsSevenBitClean("a", Encoding.Unicode));
            Assert.IsTrue(WWWEscaper.IsSevenBitClean("a", Encoding.ASCII));
        }

        [Test]
        public void NullInputsRaise()
        {
            Assert.Throws<ArgumentNullException>(() => WWWEscaper.UrlEncode((string)null));
            Assert.Throws<ArgumentNullException>(() => WWWEscaper.QpDecode((string)null));
            Assert.Throws<NullReferenceException>(() => WWWEscaper.UrlEncode((byte[])null));
            Assert.Throws<NullReferenceException>(() => WWWEscaper.UrlDecode((byte[])null));
        }

        static string RandomText(System.Random random)
        {
            StringBuilder text = new StringBuilder();
            int length = random.Next(0, 24);
            for (int i = 0; i < length; i++)
            {
                switch (random.Next(5))
                {
                    case 0: text.Append((char)random.Next(0x20, 0x7F)); break;
                    case 1: text.Append("%+=_ ?\"\\"[random.Next(8)]); break;
                    case 2: text.Append((char)random.Next(0x00, 0x20)); break;
                    case 3:
                        // Any BMP character but the surrogates, which only come in pairs below.
                        int c = random.Next(0x80, 0xF800);
                        text.Append((char)(c < 0xD800 ? c : c + 0x800));
                        break;
                    default: text.Append(char.ConvertFromUtf32(random.Next(0x10000, 0x110000))); break;
                }
            }
            return text.ToString();
        }

        [Test]
        public void EncodedTextDecodesToItselfAndIsPlainAscii()
        {
            System.Random random = new System.Random(137);
            for (int n = 0; n < 2000; n++)
            {
                string s = RandomText(random);
                string url = WWWEscaper.UrlEncode(s);
                string qp = WWWEscaper.QpEncode(s);
                Assert.AreEqual(s, WWWEscaper.UrlDecode(url), url);
                Assert.AreEqual(s, WWWEscaper.QpDecode(qp), qp);
                foreach (char c in url)
                    Assert.IsTrue(char.IsLetterOrDigit(c) && c < 0x80 || "-._~%+".IndexOf(c) >= 0, url);
                foreach (char c in qp)
                    Assert.IsTrue(c > 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?', qp);
            }
            const string plain = "abcXYZ0123456789";
            Assert.AreEqual(plain, WWWEscaper.UrlEncode(plain));
            Assert.AreEqual(plain, WWWEscaper.QpEncode(plain));
        }
    }
}
