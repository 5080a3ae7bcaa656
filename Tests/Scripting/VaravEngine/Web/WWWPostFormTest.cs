using System;
using System.Collections;
using System.IO;
using System.Reflection;
using System.Text;
using NUnit.Framework;
using VaravEngine;
using Random = VaravEngine.Random;

namespace VaravTests.Web
{
    [TestFixture]
    public class WWWPostFormTest
    {
        // The boundaries that seeds 137 and 138 give, worked out from the generator's own
        // recurrence outside the engine: 40 draws of (48, 110) each moved past the punctuation.
        const string BoundaryOfSeed137 = "VGVvY6FfuF0xuKXZrQXUWRFymLWKxCanbsRHjnrh";
        const string BoundaryOfSeed138 = "iYeuu86I56DEC2cZfXfJryCOaNc1OJh6mSigEvV5";

        static readonly byte[] PngSignature = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A };

        static WWWPostForm FormUnderSeed(int seed)
        {
            Random.seed = seed;
            return new WWWPostForm();
        }

        static T Field<T>(WWWPostForm form, string name)
        {
            return (T)typeof(WWWPostForm).GetField(name, BindingFlags.NonPublic | BindingFlags.Instance).GetValue(form);
        }

        static string ContentType(WWWPostForm form) { return (string)form.headers["Content-Type"]; }

        static string Latin1(byte[] bytes) { return Encoding.GetEncoding(28591).GetString(bytes); }

        static byte[] Concat(params object[] pieces)
        {
            MemoryStream all = new MemoryStream();
            foreach (object piece in pieces)
            {
                byte[] bytes = piece as byte[] ?? Encoding.ASCII.GetBytes((string)piece);
                all.Write(bytes, 0, bytes.Length);
            }
            return all.ToArray();
        }

        // The Content-Disposition line of the form's only part.
        static string Disposition(WWWPostForm form)
        {
            string body = Latin1(form.body);
            int start = body.IndexOf("Content-Disposition: ", StringComparison.Ordinal);
            return body.Substring(start, body.IndexOf("\r\n", start, StringComparison.Ordinal) - start);
        }

        [Test]
        public void TheBoundaryIsFortyLettersAndDigitsFixedByTheSeed()
        {
            WWWPostForm first = FormUnderSeed(137);
            byte[] boundary = Field<byte[]>(first, "boundary");
            Assert.AreEqual(40, boundary.Length);
            Assert.AreEqual(BoundaryOfSeed137, Encoding.ASCII.GetString(boundary));

            Random.seed = 5;
            for (int n = 0; n < 50; n++)
            {
                foreach (byte b in Field<byte[]>(new WWWPostForm(), "boundary"))
                    Assert.IsTrue(b >= '0' && b <= '9' || b >= 'A' && b <= 'Z' || b >= 'a' && b <= 'z', "byte " + b);
            }

            string again = Encoding.ASCII.GetString(Field<byte[]>(FormUnderSeed(137), "boundary"));
            string other = Encoding.ASCII.GetString(Field<byte[]>(FormUnderSeed(138), "boundary"));
            Assert.AreEqual(BoundaryOfSeed137, again);
            Assert.AreEqual(BoundaryOfSeed138, other);
            Assert.AreNotEqual(again, other);

            // The boundary is drawn once: reading the form does not draw again.
            Random.seed = 137;
            WWWPostForm form = new WWWPostForm();
            int after = Random.seed;
            form.AddBinaryField("f", new byte[1]);
            Assert.IsNotEmpty(form.body);
            Assert.IsNotEmpty(ContentType(form));
            Assert.AreEqual(after, Random.seed);
        }

        [Test]
        public void TextFieldsAloneAreSentUrlEncoded()
        {
            WWWPostForm form = FormUnderSeed(1);
            form.AddField("a", 1);
            form.AddField("b", "x y");
            Assert.AreEqual("a=1&b=x+y", Encoding.ASCII.GetString(form.body));
            Assert.AreEqual("application/x-www-form-urlencoded", ContentType(form));

            var cases = new[]
            {
                new { add = (Action<WWWPostForm>)(f => { }), body = "" },
                new { add = (Action<WWWPostForm>)(f => f.AddField("n", -25)), body = "n=-25" },
                new { add = (Action<WWWPostForm>)(f => f.AddField("a&b", "c=d+e%")), body = "a%26b=c%3dd%2be%25" },
                new { add = (Action<WWWPostForm>)(f => f.AddField("é", "é")), body = "%c3%a9=%c3%a9" },
                // The value goes in the encoding it was added with, the name always in UTF-8.
                new { add = (Action<WWWPostForm>)(f => f.AddField("é", "é", Encoding.GetEncoding(28591))), body = "%c3%a9=%e9" },
                new { add = (Action<WWWPostForm>)(f => f.AddField("u", "A", Encoding.Unicode)), body = "u=A%00" },
                new { add = (Action<WWWPostForm>)(f => { f.AddField("k", ""); f.AddField("k", "2"); }), body = "k=&k=2" },
            };
            foreach (var c in cases)
            {
                WWWPostForm f = FormUnderSeed(1);
                c.add(f);
                Assert.AreEqual(c.body, Encoding.ASCII.GetString(f.body), c.body);
                Assert.AreEqual("application/x-www-form-urlencoded", ContentType(f), c.body);
            }
        }

        [Test]
        public void OneFileFieldMakesTheWholeFormMultipart()
        {
            byte[] png = new byte[9];
            Array.Copy(PngSignature, png, 8);
            png[8] = 0x42;
            const string b = BoundaryOfSeed137;
            byte[] expected = Concat(
                "\r\n--", b, "\r\n",
                "Content-Type: text/plain; charset=utf-8\r\n",
                "Content-Disposition: form-data; name=\"t\"\r\n",
                "\r\n",
                "hi there",
                "\r\n--", b, "\r\n",
                "Content-Type: image/png\r\n",
                "Content-Disposition: form-data; name=\"f\"; filename=\"f.png\"\r\n",
                "\r\n",
                png,
                "\r\n--", b, "--\r\n");

            WWWPostForm form = FormUnderSeed(137);
            form.AddField("t", "hi there");
            form.AddBinaryField("f", png);
            CollectionAssert.AreEqual(expected, form.body);
            Assert.AreEqual("multipart/form-data; boundary=" + b, ContentType(form));
        }

        [Test]
        public void FileFieldsDeriveTheirNameAndMediaTypeFromTheContents()
        {
            byte[] nine = new byte[9];
            Array.Copy(PngSignature, nine, 8);
            byte[] notQuite = (byte[])nine.Clone();
            notQuite[7] = 0x00;
            var cases = new[]
            {
                new { contents = nine, fileName = (string)null, mediaType = (string)null,
                      part = "Content-Type: image/png\r\nContent-Disposition: form-data; name=\"f\"; filename=\"f.png\"" },
                new { contents = (byte[])PngSignature.Clone(), fileName = (string)null, mediaType = (string)null,
                      part = "Content-Type: application/octet-stream\r\nContent-Disposition: form-data; name=\"f\"; filename=\"f.dat\"" },
                new { contents = notQuite, fileName = (string)null, mediaType = (string)null,
                      part = "Content-Type: application/octet-stream\r\nContent-Disposition: form-data; name=\"f\"; filename=\"f.dat\"" },
                new { contents = new byte[0], fileName = (string)null, mediaType = (string)null,
                      part = "Content-Type: application/octet-stream\r\nContent-Disposition: form-data; name=\"f\"; filename=\"f.dat\"" },
                new { contents = nine, fileName = "shot.bin", mediaType = (string)null,
                      part = "Content-Type: image/png\r\nContent-Disposition: form-data; name=\"f\"; filename=\"shot.bin\"" },
                new { contents = nine, fileName = (string)null, mediaType = "image/x-test",
                      part = "Content-Type: image/x-test\r\nContent-Disposition: form-data; name=\"f\"; filename=\"f.png\"" },
                new { contents = new byte[3], fileName = "a.txt", mediaType = "text/plain",
                      part = "Content-Type: text/plain\r\nContent-Disposition: form-data; name=\"f\"; filename=\"a.txt\"" },
            };
            foreach (var c in cases)
            {
                WWWPostForm form = FormUnderSeed(137);
                if (c.mediaType != null)
                    form.AddBinaryField("f", c.contents, c.fileName, c.mediaType);
                else if (c.fileName != null)
                    form.AddBinaryField("f", c.contents, c.fileName);
                else
                    form.AddBinaryField("f", c.contents);
                byte[] expected = Concat("\r\n--", BoundaryOfSeed137, "\r\n", c.part, "\r\n\r\n", c.contents, "\r\n--", BoundaryOfSeed137, "--\r\n");
                CollectionAssert.AreEqual(expected, form.body, c.part);
            }
        }

        // Names are written inside quotes. Any name that is not plain printable ASCII, could end
        // the quotes, or looks like an encoded word goes out as an encoded word instead, so no
        // name can close the parameter or add header lines of its own.
        [Test]
        public void NamesThatCouldBreakThePartHeaderAreWrittenAsEncodedWords()
        {
            var cases = new[]
            {
                new { name = "plain name-1.x", written = "plain name-1.x" },
                new { name = "é", written = "=?utf-8?Q?=C3=A9?=" },
                new { name = "a\"b", written = "=?utf-8?Q?a=22b?=" },
                new { name = "a\\b", written = "=?utf-8?Q?a=5Cb?=" },
                new { name = "x\"; filename=\"evil", written = "=?utf-8?Q?x=22=3B_filename=3D=22evil?=" },
                new { name = "a\r\nX-Injected: 1", written = "=?utf-8?Q?a=0D=0AX-Injected=3A_1?=" },
                new { name = "=?utf-8?Q?x?=", written = "=?utf-8?Q?=3D=3Futf-8=3FQ=3Fx=3F=3D?=" },
                new { name = "a=b?c", written = "a=b?c" },
                new { name = "", written = "" },
            };
            foreach (var c in cases)
            {
                WWWPostForm text = FormUnderSeed(1);
                text.AddField(c.name, "v");
                text.AddBinaryField("f", new byte[1]);
                string body = Latin1(text.body);
                StringAssert.Contains("Content-Disposition: form-data; name=\"" + c.written + "\"\r\n\r\nv", body, c.name);

                WWWPostForm file = FormUnderSeed(1);
                file.AddBinaryField("f", new byte[1], c.name);
                Assert.AreEqual("Content-Disposition: form-data; name=\"f\"; filename=\"" + c.written + "\"", Disposition(file), c.name);
            }
        }

        [Test]
        public void FormsKeepWhatTheCallerGaveAndHandOutFreshCopies()
        {
            WWWPostForm form = FormUnderSeed(137);
            byte[] contents = { 1, 2, 3 };
            form.AddBinaryField("f", contents);
            contents[0] = 9;
            byte[] body = form.body;
            StringAssert.Contains("\r\n\r\n\u0009\u0002\u0003\r\n--", Latin1(body));

            body[0] = (byte)'X';
            Assert.AreEqual((byte)'\r', form.body[0]);
            Assert.AreNotSame(form.body, form.body);

            Hashtable headers = form.headers;
            headers["Content-Type"] = "changed";
            headers["Other"] = "x";
            Assert.AreNotSame(headers, form.headers);
            Assert.AreEqual(1, form.headers.Count);
            Assert.AreEqual("multipart/form-data; boundary=" + BoundaryOfSeed137, ContentType(form));
        }

        [Test]
        public void RefusedFieldsLeaveTheListsInStep()
        {
            WWWPostForm form = FormUnderSeed(137);
            Assert.Throws<ArgumentNullException>(() => form.AddField("lost", null));
            Assert.Throws<NullReferenceException>(() => form.AddField("lost", "v", null));
            form.AddField("kept", "v");
            Assert.AreEqual("kept=v", Encoding.ASCII.GetString(form.body));

            // The file field fails only after switching the form: it stays multipart.
            Assert.Throws<NullReferenceException>(() => form.AddBinaryField("lost", null));
            Assert.AreEqual("multipart/form-data; boundary=" + BoundaryOfSeed137, ContentType(form));

            // A media type is written raw as a header value, so it may not end the line.
            foreach (string bad in new[] { "text/plain\r\nX-Injected: 1", "a\nb", "a\0b" })
                Assert.Throws<ArgumentException>(() => form.AddBinaryField("lost", new byte[1], "x", bad), bad);

            foreach (string list in new[] { "partData", "fieldNames", "fileNames", "mediaTypes" })
                Assert.AreEqual(1, Field<IList>(form, list).Count, list);
            byte[] expected = Concat("\r\n--", BoundaryOfSeed137, "\r\n",
                                     "Content-Type: text/plain; charset=utf-8\r\n",
                                     "Content-Disposition: form-data; name=\"kept\"\r\n\r\nv",
                                     "\r\n--", BoundaryOfSeed137, "--\r\n");
            CollectionAssert.AreEqual(expected, form.body);
        }

        [Test]
        public void TextFieldsNameTheirEncodingsCharset()
        {
            var cases = new[]
            {
                new { encoding = Encoding.UTF8, charset = "utf-8", value = new byte[] { 0xC3, 0xA9 } },
                new { encoding = Encoding.GetEncoding(28591), charset = "iso-8859-1", value = new byte[] { 0xE9 } },
                new { encoding = Encoding.Unicode, charset = "utf-16", value = new byte[] { 0xE9, 0x00 } },
                new { encoding = Encoding.ASCII, charset = "us-ascii", value = new byte[] { (byte)'?' } },
            };
            foreach (var c in cases)
            {
                WWWPostForm form = FormUnderSeed(1);
                form.AddField("t", "é", c.encoding);
                form.AddBinaryField("f", new byte[0], "f.dat");
                StringAssert.Contains(Latin1(Concat("Content-Type: text/plain; charset=", c.charset,
                                                    "\r\nContent-Disposition: form-data; name=\"t\"\r\n\r\n", c.value, "\r\n--")),
                                      Latin1(form.body), c.charset);
            }
        }
    }
}
