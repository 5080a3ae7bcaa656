using System;
using System.Collections;
using System.Collections.Generic;
using System.Text;
using NUnit.Framework;
using VaravEngine;
using Random = VaravEngine.Random;

namespace VaravTests.Web
{
    // The parts of WWW that need no request: header flattening and parsing, and URL escaping.
    [TestFixture]
    public class WWWTest
    {
        static string Entries(Dictionary<string, string> headers)
        {
            List<string> entries = new List<string>();
            foreach (KeyValuePair<string, string> pair in headers)
                entries.Add(pair.Key + "=[" + pair.Value + "]");
            entries.Sort(StringComparer.Ordinal);
            return string.Join(" ", entries.ToArray());
        }

        [Test]
        public void ResponseHeadersAreKeyedByUpperCaseNamesWithTheStatusLineApart()
        {
            var cases = new[]
            {
                new { text = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8",
                      entries = "CONTENT-TYPE=[text/plain; charset=utf-8] STATUS=[HTTP/1.1 200 OK]" },
                new { text = "Content-Type: text/html\nX-A: 1", entries = "CONTENT-TYPE=[text/html] X-A=[1]" },
                // Any of CR, LF or CR LF ends a line; a later line of a name wins.
                new { text = "HTTP/1.0 404 Not Found\rx-a: 1\nX-A: 2\r\nServer: s\r\n", entries = "SERVER=[s] STATUS=[HTTP/1.0 404 Not Found] X-A=[2]" },
                // A line without colon and space is skipped, also as the first line.
                new { text = "garbage\nX-B:no space\nX-C: a: b\nX-D: ", entries = "X-C=[a: b] X-D=[]" },
                // Only the first line can be the status line.
                new { text = "X-A: 1\nHTTP/1.1 200 OK", entries = "X-A=[1]" },
                new { text = "", entries = "" },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.entries, Entries(WWW.ParseResponseHeaders(c.text)), c.text);
            Assert.Throws<ArgumentException>(() => WWW.ParseResponseHeaders(null));
        }

        [Test]
        public void HeadersFlattenToNameValuePairsInTheTablesOrder()
        {
            Assert.IsNull(WWW.FlattenHeaders((Hashtable)null));
            Assert.IsNull(WWW.FlattenHeaders((Dictionary<string, string>)null));
            CollectionAssert.IsEmpty(WWW.FlattenHeaders(new Dictionary<string, string>()));
            CollectionAssert.IsEmpty(WWW.FlattenHeaders(new Hashtable()));

            Dictionary<string, string> dictionary = new Dictionary<string, string>();
            dictionary["X-A"] = "1";
            dictionary["X-B"] = "2";
            dictionary["Content-Type"] = "text/plain";
            List<string> expected = new List<string>();
            foreach (KeyValuePair<string, string> pair in dictionary)
            {
                expected.Add(pair.Key);
                expected.Add(pair.Value);
            }
            CollectionAssert.AreEqual(expected, WWW.FlattenHeaders(dictionary));

            // Keys and values of any type go as their text.
            Hashtable table = new Hashtable();
            table["X-A"] = "1";
            table["X-N"] = 42;
            table[7] = "seven";
            expected.Clear();
            foreach (DictionaryEntry entry in table)
            {
                expected.Add(entry.Key.ToString());
                expected.Add(entry.Value.ToString());
            }
            CollectionAssert.AreEqual(expected, WWW.FlattenHeaders(table));
            CollectionAssert.Contains(WWW.FlattenHeaders(table), "42");

            Hashtable nullValue = new Hashtable();
            nullValue["X-A"] = null;
            Assert.Throws<NullReferenceException>(() => WWW.FlattenHeaders(nullValue));
            Dictionary<string, string> nullText = new Dictionary<string, string>();
            nullText["X-A"] = null;
            Assert.Throws<NullReferenceException>(() => WWW.FlattenHeaders(nullText));
        }

        [Test]
        public void AFormsHeadersFlattenToItsContentType()
        {
            Random.seed = 137;
            WWWPostForm form = new WWWPostForm();
            CollectionAssert.AreEqual(new[] { "Content-Type", "application/x-www-form-urlencoded" }, WWW.FlattenHeaders(form.headers));
            form.AddBinaryField("f", new byte[1]);
            CollectionAssert.AreEqual(new[] { "Content-Type", "multipart/form-data; boundary=VGVvY6FfuF0xuKXZrQXUWRFymLWKxCanbsRHjnrh" },
                                      WWW.FlattenHeaders(form.headers));
        }

        [Test]
        public void UrlEscapingForwardsToTheEscaperAndPassesTrivialTextsThrough()
        {
            Assert.AreEqual("", WWW.EscapeUrl(""));
            Assert.IsNull(WWW.EscapeUrl(null));
            Assert.IsNull(WWW.EscapeUrl("a b", null));
            Assert.AreEqual("a+b%26c%c3%a9", WWW.EscapeUrl("a b&cé"));
            Assert.AreEqual("%e9", WWW.EscapeUrl("é", Encoding.GetEncoding(28591)));

            Assert.AreEqual("a b", WWW.UnescapeUrl("a+b"));
            Assert.AreEqual("é&", WWW.UnescapeUrl("%c3%a9%26"));
            Assert.AreEqual("é", WWW.UnescapeUrl("%e9", Encoding.GetEncoding(28591)));
            Assert.IsNull(WWW.UnescapeUrl(null));
            string plain = new string(new[] { 'p', 'l', 'a', 'i', 'n', 'é' });
            Assert.AreSame(plain, WWW.UnescapeUrl(plain));
            Assert.AreSame(plain, WWW.UnescapeUrl(plain, null));
        }
    }
}
