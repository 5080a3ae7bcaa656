using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Text;
using NUnit.Framework;
using qor;

namespace VaravTests.Zorva
{
    [TestFixture]
    public class JSONTextTest
    {
        // A tree as one line: lists [..], objects {key=..}, values as their text. Independent of the
        // writers under test.
        static string Shape(JSONNode node)
        {
            if (ReferenceEquals(node, null))
                return "none";
            var list = node as JSONListNode;
            if (list != null)
                return "[" + string.Join(",", list.Select(Shape).ToArray()) + "]";
            var obj = node as JSONObjectNode;
            if (obj != null)
                return "{" + string.Join(",", obj.Enumerate().Select(m => m.Key + "=" + Shape(m.Value)).ToArray()) + "}";
            return node.Text;
        }

        internal static readonly object[] ParseCases =
        {
            new object[] { "{\"a\":1,\"b\":[true,\"x y\"],\"c\":{}}", "{a=1,b=[true,x y],c={}}" },
            new object[] { "[\"a\",\"\",\"b\"]", "[a,b]" },
            new object[] { "[1,2}", "[1,2]" },
            new object[] { "{\"a\":{\"b\":1}}", "{a={b=1}}" },
            new object[] { "{\"a\":\"\\u00e9\\n\"}", "{a=\u00e9\n}" },
            new object[] { "{\"a\":\"line\r\nbreak\"}", "{a=linebreak}" },
            new object[] { "{a:1}", "{a=1}" },
            new object[] { "{\" a \":1}", "{a=1}" },
            new object[] { "{\" a \":1,\"b\":2}", "{ a =1,b=2}" },
            new object[] { "42", "none" },
            new object[] { "\"x\"", "none" },
            new object[] { "", "none" },
            new object[] { "\"[1]\"", "none" },
            new object[] { "[]", "[]" },
            new object[] { "{}", "{}" },
            new object[] { "{\"k\":\"\"}", "{}" },
            new object[] { "[1 2, \"a\" b, - 3 ]", "[12,ab,-3]" },
            new object[] { "[\"a\\\"b\\\\c\\/d\\t\"]", "[a\"b\\c/d\t]" },
            new object[] { "[\"x\\qy\"]", "[xqy]" },
            new object[] { "[a\\,b]", "[ab]" },
            new object[] { "[\"{[:,]}\"]", "[{[:,]}]" },
            new object[] { "{\"a\":[1],\"b\":2} {\"c\":3}", "{c=3}" },
            new object[] { "[1] [2]", "[2]" },
            new object[] { "{{\"a\":1}}", "{}" },
            new object[] { "[null, false]", "[null,false]" },
            new object[] { "{\"a\":1,\"a\":2}", "{a=2}" },
            new object[] { "[1]]", "error" },
        };

        [TestCaseSource("ParseCases")]
        public void ParsingBuildsTheTree(string text, string shape)
        {
            if (shape == "error")
            {
                Assert.Throws<JSONException>(() => JSONNode.Parse(text));
                return;
            }
            Assert.AreEqual(shape, Shape(JSONText.Parse(text)));
        }

        [Test]
        public void ASecondContainerAfterAListIsAlsoAppendedToIt()
        {
            JSONNode result = JSONNode.Parse("[1] [2]");
            Assert.AreEqual("[2]", Shape(result));
            // The first list is the second one's container: it was current when the bracket opened.
            JSONNode first = JSONNode.Parse("[1] {\"k\":[2]}");
            Assert.AreEqual("{k=[2]}", Shape(first));
        }

        static readonly object[] ParseErrors =
        {
            new object[] { "{\"a\":1}}", JSONNode.ClosingBracketError },
            new object[] { "]", JSONNode.ClosingBracketError },
            new object[] { "{\"a\":\"1", JSONNode.QuotationError },
            new object[] { "[\"abc", JSONNode.QuotationError },
            new object[] { "[\"ab\\", JSONNode.EscapeError },
            new object[] { "[\"\\u12", JSONNode.EscapeError },
            new object[] { "[\"\\u12G4\"]", JSONNode.EscapeError },
            new object[] { "a:1,", JSONNode.NoContainerError },
            new object[] { new string('[', JSONNode.MaxDepth + 1), JSONNode.DepthError },
            new object[] { "{x", JSONNode.OpenContainerError },
            new object[] { "{\"a\":{\"b\":1}", JSONNode.OpenContainerError },
            new object[] { "[[1,[2,3]], 4", JSONNode.OpenContainerError },
            new object[] { "{\"a\":[1,2", JSONNode.OpenContainerError },
        };

        [TestCaseSource("ParseErrors")]
        public void MalformedTextFailsWithItsError(string text, string message)
        {
            var e = Assert.Throws<JSONException>(() => JSONNode.Parse(text));
            Assert.AreEqual(message, e.Message);
        }

        // Texts of n nodes in the shapes a crafted plan uses: empty lists in one member, distinct
        // members of one object, zeros in one list. Each shape's root counts as one node.
        static string Crafted(string shape, int nodes)
        {
            var text = new StringBuilder();
            switch (shape)
            {
                case "lists":
                    text.Append("{\"x\":[");
                    for (int i = 0; i < nodes - 2; i++)
                        text.Append(i == 0 ? "[]" : ",[]");
                    text.Append("]}");
                    break;
                case "members":
                    text.Append('{');
                    for (int i = 0; i < nodes - 1; i++)
                        text.Append(i == 0 ? "" : ",").Append("\"m").Append(i).Append("\":0");
                    text.Append('}');
                    break;
                default:
                    text.Append('[');
                    for (int i = 0; i < nodes - 1; i++)
                        text.Append(i == 0 ? "0" : ",0");
                    text.Append(']');
                    break;
            }
            return text.ToString();
        }

        [Test]
        public void NodesUpToTheBoundAreReadAndOneMoreIsRefusedAsItIsRead()
        {
            foreach (string shape in new[] { "lists", "members", "zeros" })
            {
                foreach (int nodes in new[] { JSONNode.MaxNodes, JSONNode.MaxNodes + 1 })
                {
                    string text = Crafted(shape, nodes);
                    string label = shape + " " + nodes;
                    if (nodes <= JSONNode.MaxNodes)
                    {
                        Assert.IsNull(JSONText.Measure(text), label);
                        JSONNode root = JSONText.Parse(text);
                        int count = shape == "lists" ? root["x"].Count + 2 : root.Count + 1;
                        Assert.AreEqual(nodes, count, label);
                        continue;
                    }
                    Assert.AreEqual(JSONNode.NodeCountError, JSONText.Measure(text), label);
                    var e = Assert.Throws<JSONException>(() => JSONText.Parse(text), label);
                    Assert.AreEqual("JSON: the text holds more than 200000 values", e.Message, label);
                }
            }
            // The issue's own crafted plan: 5.59 million empty lists in one member, refused long
            // before its end.
            var watch = System.Diagnostics.Stopwatch.StartNew();
            string huge = "{\"x\":[" + new StringBuilder().Insert(0, "[],", 5590000).Append("[]]}");
            Assert.AreEqual(JSONNode.NodeCountError, JSONText.Measure(huge));
            Assert.Throws<JSONException>(() => JSONText.Parse(huge));
            Assert.Less(watch.Elapsed.TotalSeconds, 20.0, "never hangs");
        }

        [Test]
        public void MeasuringAgreesWithReading()
        {
            var texts = new List<string>
            {
                "{\"a\":1,\"b\":[true,\"x y\"],\"c\":{}}", "[\"\", \"\n\", \"\\u0041\"]", "{\"a\":\"[{,:}]\"}",
                "a \\[ b", new string('[', JSONNode.MaxDepth) + new string(']', JSONNode.MaxDepth), "",
            };
            foreach (object[] error in ParseErrors)
                texts.Add((string)error[0]);
            foreach (string text in texts)
            {
                string read = null;
                try
                {
                    JSONText.Parse(text);
                }
                catch (JSONException e)
                {
                    read = e.Message;
                }
                // A member outside any container is the one error that needs the tree.
                if (read == JSONNode.NoContainerError)
                    read = null;
                Assert.AreEqual(read, JSONText.Measure(text), text);
            }
        }

        [Test]
        public void NestingUpToTheLimitIsRead()
        {
            string text = new string('[', JSONNode.MaxDepth) + "1" + new string(']', JSONNode.MaxDepth);
            JSONNode node = JSONNode.Parse(text);
            for (int i = 1; i < JSONNode.MaxDepth; i++)
                node = node[0];
            Assert.AreEqual("1", node[0].Text);
            Assert.AreEqual(text.Replace("1", "\"1\""), JSONNode.Parse(text).ToCompactText());
        }

        [Test]
        public void CompactTextOfOneMember()
        {
            var obj = new JSONObjectNode();
            obj.AddMember("k", new JSONValueNode(5));
            string text = obj.ToCompactText();
            Assert.AreEqual("{\"k\":\"5\"}", text);
            Assert.AreEqual("{k=5}", Shape(JSONNode.Parse(text)));
        }

        [Test]
        public void IndentedTextPutsOneMemberOnALine()
        {
            JSONNode tree = JSONNode.Parse("{\"a\":[1,{\"b\":2}],\"c\":{},\"d\":[]}");
            string expected = "{\n  \"a\": [\n    \"1\",\n    {\n      \"b\": \"2\"\n    }\n  ],\n  \"c\": {\n  },\n  \"d\": [\n  ]\n}";
            Assert.AreEqual(expected, tree.ToIndentedText(""));
            Assert.AreEqual(expected.Replace("\n", "\n> "), tree.ToIndentedText("> "));
        }

        internal static readonly string[] RoundTrips =
        {
            "{\"a\":1,\"b\":[true,\"x y\"],\"c\":{}}",
            "[\"quote \\\" back \\\\ slash / tab \\t cr \\r lf \\n bs \\b ff \\f\"]",
            "{\"k\\\"ey\":\"\u00e9\u4e2d\\u0001\"}",
            "[[],[[]],{},{\"a\":{\"b\":{\"c\":[1,2,3]}}}]",
        };

        [TestCaseSource("RoundTrips")]
        public void WrittenTextReadsBackIntoTheSameTree(string text)
        {
            JSONNode tree = JSONNode.Parse(text);
            Assert.AreEqual(Shape(tree), Shape(JSONNode.Parse(tree.ToCompactText())));
            Assert.AreEqual(Shape(tree), Shape(JSONNode.Parse(tree.ToIndentedText(""))));
            Assert.AreEqual(Shape(tree), Shape(JSONNode.FromBase64Text(JSONNode.ToBase64Text(tree))));
        }

        [Test]
        public void EscapingReplacesOnlyTheSevenCharacters()
        {
            Assert.AreEqual("a\\\\b\\\"c\\nd\\re\\tf\\bg\\fh\u0001\u00e9/", JSONNode.EscapeText("a\\b\"c\nd\re\tf\bg\fh\u0001\u00e9/"));
            Assert.AreEqual("", JSONNode.EscapeText(""));
        }

        static byte[] Binary(JSONNode node)
        {
            var stream = new MemoryStream();
            JSONNode.SaveBinary(node, stream);
            Assert.IsTrue(stream.CanWrite, "the stream stays open");
            return stream.ToArray();
        }

        [Test]
        public void BinaryFormOfAListOfTwoTexts()
        {
            JSONNode list = JSONNode.Parse("[\"1\",\"abc\"]");
            Assert.AreEqual("01 02 00 00 00 04 01 00 00 00 03 03 61 62 63", FrameBytes.ToHex(Binary(list)));
        }

        internal static readonly object[] ValueTags =
        {
            new object[] { "5", JSONValueTag.IntegerTag },
            new object[] { "-2147483648", JSONValueTag.IntegerTag },
            new object[] { "5.5", JSONValueTag.FloatTag },
            new object[] { "0.1", JSONValueTag.FloatTag },
            new object[] { "3.14159265358979", JSONValueTag.DoubleTag },
            new object[] { "true", JSONValueTag.BooleanTag },
            new object[] { "false", JSONValueTag.BooleanTag },
            new object[] { "007", JSONValueTag.TextTag },
            new object[] { "", JSONValueTag.TextTag },
            new object[] { "+3", JSONValueTag.TextTag },
            new object[] { "True", JSONValueTag.TextTag },
            new object[] { "5.50", JSONValueTag.TextTag },
            new object[] { "2147483648", JSONValueTag.DoubleTag },
            new object[] { "x", JSONValueTag.TextTag },
        };

        [TestCaseSource("ValueTags")]
        public void ValuesTakeTheNarrowestFormThatKeepsTheirText(string text, JSONValueTag tag)
        {
            byte[] bytes = Binary(new JSONValueNode(text));
            Assert.AreEqual((byte)tag, bytes[0]);
            JSONNode back = JSONNode.LoadBinary(new MemoryStream(bytes));
            Assert.AreEqual(text, back.Text);
        }

        [Test]
        public void BinaryTextsCarryABase128Length()
        {
            string text = new string('x', 300);
            byte[] bytes = Binary(new JSONValueNode(text));
            Assert.AreEqual("03 AC 02", FrameBytes.ToHex(bytes.Take(3).ToArray()));
            Assert.AreEqual(303, bytes.Length);
        }

        [Test]
        public void ObjectsKeepTheirOrderInTheBinaryForm()
        {
            JSONNode tree = JSONNode.Parse("{\"z\":1,\"a\":[2.5,{\"m\":true}],\"\u00e9\":\"t\"}");
            byte[] bytes = Binary(tree);
            Assert.AreEqual(2, bytes[0]);
            JSONNode back = JSONNode.LoadBinary(new MemoryStream(bytes));
            Assert.AreEqual(Shape(tree), Shape(back));
            Assert.AreEqual(tree.ToCompactText(), back.ToCompactText());
        }

        internal static readonly object[] BinaryErrors =
        {
            new object[] { "09", typeof(JSONException), JSONNode.BadTagError + "9" },
            new object[] { "00", typeof(JSONException), JSONNode.BadTagError + "0" },
            new object[] { "01 01 00 00 00 FF", typeof(JSONException), JSONNode.BadTagError + "255" },
            new object[] { "", typeof(EndOfStreamException), null },
            new object[] { "01 05 00 00 00 04 01 00 00 00", typeof(EndOfStreamException), null },
            new object[] { "03 FF FF FF FF 07 61", typeof(EndOfStreamException), null },
            new object[] { "03 FF FF FF FF FF 01", typeof(JSONException), JSONNode.BadLengthError },
            new object[] { "05 00 00", typeof(EndOfStreamException), null },
            new object[] { "02 01 00 00 00 05 61", typeof(EndOfStreamException), null },
        };

        [TestCaseSource("BinaryErrors")]
        public void BadBinaryDataFails(string hex, Type error, string message)
        {
            Exception e = Assert.Throws(error, () => JSONNode.LoadBinary(new MemoryStream(FrameBytes.FromHex(hex))));
            if (message != null)
                Assert.AreEqual(message, e.Message);
        }

        [Test]
        public void BinaryNestingIsBounded()
        {
            var bytes = new byte[5 * (JSONNode.MaxDepth + 2)];
            for (int i = 0; i < bytes.Length; i += 5)
            {
                bytes[i] = 1;
                bytes[i + 1] = 1;
            }
            var e = Assert.Throws<JSONException>(() => JSONNode.LoadBinary(new MemoryStream(bytes)));
            Assert.AreEqual(JSONNode.DepthError, e.Message);
        }

        [Test]
        public void LoadingClosesTheStreamAndIgnoresTrailingBytes()
        {
            var stream = new MemoryStream(FrameBytes.FromHex("04 07 00 00 00 EE EE"));
            Assert.AreEqual(7, JSONNode.LoadBinary(stream).IntegerValue);
            Assert.IsFalse(stream.CanRead);
        }

        [Test]
        public void FilesAreWrittenOverWithoutTruncation()
        {
            string folder = Path.Combine(Path.GetTempPath(), "zorva-json-" + Guid.NewGuid().ToString("N"));
            string path = Path.Combine(Path.Combine(folder, "deeper"), "tree.bin");
            try
            {
                JSONNode.SaveBinaryFile(JSONNode.Parse("[\"a long text that makes the first file longer\"]"), path);
                long firstLength = new FileInfo(path).Length;
                JSONNode.SaveBinaryFile(JSONNode.Parse("{\"k\":1}"), path);
                Assert.AreEqual(firstLength, new FileInfo(path).Length);
                Assert.AreEqual("{k=1}", Shape(JSONNode.LoadBinaryFile(path)));
                using (File.Open(path, FileMode.Open, FileAccess.Read, FileShare.Read))
                    Assert.AreEqual("{k=1}", Shape(JSONNode.LoadBinaryFile(path)), "others may read at the same time");
            }
            finally
            {
                if (Directory.Exists(folder))
                    Directory.Delete(folder, true);
            }
        }

        [Test]
        public void Base64FormIsPaddedAndUnbroken()
        {
            JSONNode tree = JSONNode.Parse("[\"1\",\"abc\"]");
            Assert.AreEqual("AQIAAAAEAQAAAAMDYWJj", JSONNode.ToBase64Text(tree));
            Assert.AreEqual("[1,abc]", Shape(JSONNode.FromBase64Text("AQIAAAAEAQAAAAMDYWJj")));
            Assert.AreEqual("BAUAAAA=", JSONNode.ToBase64Text(new JSONValueNode(5)));
        }

        [Test]
        public void PendingNodesWriteNothing()
        {
            var root = new JSONObjectNode();
            Assert.AreEqual(0, Binary(root["missing"]).Length);
            Assert.AreEqual("", root["missing"].ToIndentedText(""));
            Assert.AreEqual(0, root.Count);
        }

        [Test]
        public void CompressedFormsAreRefused()
        {
            var tree = new JSONListNode();
            var calls = new TestDelegate[]
            {
                () => JSONNode.SaveCompressed(tree, new MemoryStream()),
                () => JSONNode.LoadCompressed(new MemoryStream()),
                () => JSONNode.SaveCompressedFile(tree, "unused"),
                () => JSONNode.LoadCompressedFile("unused"),
                () => JSONNode.ToCompressedBase64Text(tree),
                () => JSONNode.FromCompressedBase64Text(""),
            };
            foreach (TestDelegate call in calls)
                Assert.AreEqual(JSONNode.CompressedError, Assert.Throws<NotSupportedException>(call).Message);
        }

        // Configuration text from a server: whatever arrives, the reader gives a tree, no tree or one
        // of its own errors, and does so quickly.
        [Test]
        public void MutatedTextNeverEscapesTheReader()
        {
            const string seed = "{\"plans\":[{\"name\":\"Home\",\"levels\":[{\"name\":\"L1\",\"areas\":[{\"x\":1.5,\"y\":-2,\"ok\":true," +
                "\"t\":\"a\\\"b\\u00e9\"}]}]}],\"resources\":{\"list\":[1,2,3]},\"s\":\"\\\\\"}";
            const string alphabet = "{}[]:,\"\\u0aF \t\r\nx1-.e";
            var random = new Random(4321);
            var text = new StringBuilder();
            int trees = 0, errors = 0;
            DateTime start = DateTime.UtcNow;
            for (int round = 0; round < 4000; round++)
            {
                text.Length = 0;
                text.Append(seed);
                int edits = 1 + random.Next(6);
                for (int e = 0; e < edits && text.Length > 0; e++)
                {
                    int at = random.Next(text.Length);
                    switch (random.Next(3))
                    {
                        case 0: text.Remove(at, 1); break;
                        case 1: text.Insert(at, alphabet[random.Next(alphabet.Length)]); break;
                        default: text[at] = (char)random.Next(0x80); break;
                    }
                }
                if (random.Next(10) == 0)
                    text.Length = random.Next(text.Length);
                try
                {
                    JSONNode tree = JSONNode.Parse(text.ToString());
                    if (ReferenceEquals(tree, null))
                        continue;
                    trees++;
                    string written = tree.ToCompactText();
                    JSONNode.Parse(written);
                    JSONNode.FromBase64Text(JSONNode.ToBase64Text(tree));
                }
                catch (JSONException)
                {
                    errors++;
                }
            }
            Assert.Greater(trees, 1000);
            Assert.Greater(errors, 100);
            Assert.Less((DateTime.UtcNow - start).TotalSeconds, 30);
        }

        [Test]
        public void MutatedBinaryNeverEscapesTheReader()
        {
            byte[] seed = Binary(JSONNode.Parse("{\"a\":[1,2.5,3.14159265358979,true,\"text\"],\"b\":{\"c\":\"\u00e9\"}}"));
            var random = new Random(99);
            var data = new byte[seed.Length];
            int read = 0;
            for (int round = 0; round < 4000; round++)
            {
                Array.Copy(seed, data, seed.Length);
                int flips = 1 + random.Next(3);
                for (int f = 0; f < flips; f++)
                    data[random.Next(data.Length)] ^= (byte)(1 << random.Next(8));
                try
                {
                    JSONNode.LoadBinary(new MemoryStream(data, 0, random.Next(data.Length + 1)));
                    read++;
                }
                catch (JSONException)
                {
                }
                catch (EndOfStreamException)
                {
                }
            }
            Assert.Greater(read, 0);
        }
    }
}
