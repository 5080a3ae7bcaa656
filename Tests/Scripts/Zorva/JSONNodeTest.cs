using System;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using System.Threading;
using NUnit.Framework;
using qor;

namespace VaravTests.Zorva
{
    [TestFixture]
    public class JSONNodeTest
    {
        static JSONObjectNode TwoMembers()
        {
            var obj = new JSONObjectNode();
            obj.AddMember("a", new JSONValueNode("1"));
            obj.AddMember("b", new JSONValueNode("2"));
            return obj;
        }

        static JSONListNode TwoItems()
        {
            var list = new JSONListNode();
            list.Append(new JSONValueNode("x"));
            list.Append(new JSONValueNode("y"));
            return list;
        }

        [Test]
        public void AMissingMemberLooksLikeNothingAndChangesNothing()
        {
            JSONObjectNode obj = TwoMembers();
            JSONNode missing = obj.GetByKey("x");
            Assert.IsTrue(JSONNode.Equal(missing, null));
            Assert.IsTrue(missing == null);
            Assert.IsNull(JSONNode.ToText(missing));
            Assert.AreEqual(0, missing.Count);
            Assert.AreEqual("", missing.Text);
            Assert.AreEqual("", missing.ToCompactText());
            Assert.IsTrue(missing["deeper"][3] == null);
            Assert.AreEqual(2, obj.Count);
            Assert.AreEqual("{\"a\":\"1\",\"b\":\"2\"}", obj.ToCompactText());
        }

        internal static readonly object[] TypedReads =
        {
            new object[] { "integer", (Func<JSONNode, object>)(n => n.IntegerValue), 0, "0" },
            new object[] { "float", (Func<JSONNode, object>)(n => n.FloatValue), 0f, "0" },
            new object[] { "double", (Func<JSONNode, object>)(n => n.DoubleValue), 0.0, "0" },
            new object[] { "boolean", (Func<JSONNode, object>)(n => n.BooleanValue), false, "false" },
        };

        [TestCaseSource("TypedReads")]
        public void ReadingATypedValueInsertsTheMissingMember(string name, Func<JSONNode, object> read, object value, string stored)
        {
            JSONObjectNode obj = TwoMembers();
            Assert.AreEqual(value, read(obj.GetByKey("x")));
            Assert.AreEqual(3, obj.Count, name);
            JSONNode real = obj.GetByKey("x");
            Assert.IsFalse(real == null);
            Assert.IsInstanceOf<JSONValueNode>(real);
            Assert.AreEqual(stored, real.Text);
            Assert.AreEqual(value, read(real));
            Assert.AreEqual("x", obj.Enumerate().Last().Key, "added at the end");
        }

        [Test]
        public void PlainReadsThroughAPendingNodeInsertNothing()
        {
            JSONObjectNode obj = TwoMembers();
            JSONNode missing = obj["x"];
            var unused = new object[] { missing.Text, missing.Count, missing.Children.Count(), missing["y"], missing[0],
                missing.RemoveAt(0), missing.RemoveByKey("k"), JSONNode.ToText(missing), missing.ToIndentedText("") };
            Assert.AreEqual(9, unused.Length);
            Assert.AreEqual(2, obj.Count);
        }

        [Test]
        public void WritingThroughAMissingPathBuildsIt()
        {
            var root = new JSONObjectNode();
            root.GetByKey("a").GetByKey("b").IntegerValue = 5;
            Assert.AreEqual("{\"a\":{\"b\":\"5\"}}", root.ToCompactText());

            root["list"][7].FloatValue = 1.5f;
            root["list"][1].BooleanValue = true;
            Assert.AreEqual("[\"1.5\",\"true\"]", root["list"].ToCompactText());

            root["o"]["k"] = new JSONValueNode("v");
            root["p"][3] = new JSONValueNode("w");
            root["q"].Append(new JSONValueNode("z"));
            Assert.AreEqual("{\"k\":\"v\"}", root["o"].ToCompactText());
            Assert.AreEqual("[\"w\"]", root["p"].ToCompactText());
            Assert.AreEqual("[\"z\"]", root["q"].ToCompactText());

            JSONListNode made = root["r"].AsListNode;
            Assert.IsNotNull(made);
            Assert.AreSame(made, root["r"]);
            Assert.IsInstanceOf<JSONObjectNode>((object)root["s"].AsObjectNode);
            Assert.IsNull((object)root["a"].AsListNode);
        }

        [Test]
        public void APendingNodeKeepsFillingTheNodeItBecame()
        {
            var root = new JSONObjectNode();
            JSONNode style = root["style"];
            style["x"].IntegerValue = 1;
            style["y"].IntegerValue = 2;
            style.AddMember("z", new JSONValueNode("3"));
            Assert.AreEqual("{\"style\":{\"x\":\"1\",\"y\":\"2\",\"z\":\"3\"}}", root.ToCompactText());

            JSONNode value = root["v"];
            value.IntegerValue = 1;
            value.IntegerValue = 2;
            Assert.AreEqual(2, root["v"].IntegerValue);
            Assert.AreEqual(2, root.Count);
        }

        [Test]
        public void ListsAnswerOutOfRangeWithPendingNodesAndObjectsWithNothing()
        {
            foreach (int index in new[] { 5, -1 })
            {
                JSONListNode list = TwoItems();
                JSONNode pending = list.GetAt(index);
                Assert.IsInstanceOf<JSONPendingNode>(pending);
                pending.FloatValue = 2.5f;
                Assert.AreEqual(3, list.Count);
                Assert.AreEqual(2.5f, list[2].FloatValue);

                list = TwoItems();
                Assert.AreEqual(0f, list.GetAt(index).FloatValue);
                Assert.AreEqual(3, list.Count);

                JSONObjectNode obj = TwoMembers();
                Assert.IsTrue(ReferenceEquals(obj.GetAt(index), null));
                obj.SetAt(index, new JSONValueNode("z"));
                Assert.AreEqual(2, obj.Count);
            }
        }

        [Test]
        public void KeysOnListsOnlyAppend()
        {
            JSONListNode list = TwoItems();
            Assert.IsInstanceOf<JSONPendingNode>(list.GetByKey("x"));
            Assert.IsInstanceOf<JSONPendingNode>(list.GetByKey("0"));
            list.SetByKey("k", new JSONValueNode("z"));
            list.AddMember("k", new JSONValueNode("w"));
            Assert.AreEqual("[\"x\",\"y\",\"z\",\"w\"]", list.ToCompactText());
            list.SetAt(0, new JSONValueNode("first"));
            list.SetAt(10, new JSONValueNode("last"));
            Assert.AreEqual("[\"first\",\"y\",\"z\",\"w\",\"last\"]", list.ToCompactText());
        }

        [Test]
        public void ObjectsKeepFirstInsertionOrderAndGenerateKeys()
        {
            var obj = new JSONObjectNode();
            for (int i = 0; i < 20; i++)
                obj.AddMember("k" + i, new JSONValueNode(i));
            obj.SetByKey("k3", new JSONValueNode("again"));
            obj.AddMember("k0", new JSONValueNode("zero"));
            Assert.AreEqual(20, obj.Count);
            Assert.AreEqual("zero", obj[0].Text);
            Assert.AreEqual("again", obj[3].Text);
            Assert.AreEqual("again", obj["k3"].Text);
            Assert.AreEqual("k19", obj.Enumerate().Last().Key);
            Assert.IsTrue(obj["K3"] == null, "keys are case-sensitive");

            obj.SetAt(1, new JSONValueNode("one"));
            Assert.AreEqual("one", obj["k1"].Text);

            obj.Append(new JSONValueNode("p"));
            obj.AddMember("", new JSONValueNode("q"));
            obj.AddMember(null, new JSONValueNode("r"));
            string[] keys = obj.Enumerate().Skip(20).Select(m => m.Key).ToArray();
            Assert.AreEqual(3, keys.Length);
            foreach (string key in keys)
                StringAssert.IsMatch("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$", key);
            Assert.AreEqual(3, keys.Distinct().Count());
        }

        [Test]
        public void RemovingFromObjectsAndLists()
        {
            var big = new JSONObjectNode();
            for (int i = 0; i < 12; i++)
                big.AddMember("k" + i, new JSONValueNode(i));
            JSONNode k5 = big["k5"];
            Assert.AreSame(k5, big.RemoveByKey("k5"));
            Assert.IsTrue(big["k5"] == null);
            Assert.IsTrue(ReferenceEquals(big.RemoveByKey("k5"), null));
            Assert.AreEqual("k6", big.Enumerate().ElementAt(5).Key);
            Assert.AreEqual("6", big.RemoveAt(5).Text);
            Assert.IsTrue(ReferenceEquals(big.RemoveAt(10), null));
            JSONNode k7 = big["k7"];
            Assert.AreSame(k7, big.RemoveNode(k7));
            Assert.AreEqual(9, big.Count);
            big.AddMember("k5", new JSONValueNode("back"));
            Assert.AreEqual("back", big["k5"].Text);

            var stranger = new JSONValueNode("s");
            Assert.IsTrue(ReferenceEquals(big.RemoveNode(stranger), null), "an object returns nothing when it does not hold the node");

            JSONListNode list = TwoItems();
            Assert.AreSame(stranger, list.RemoveNode(stranger), "a list returns the node either way");
            JSONNode x = list[0];
            Assert.AreSame(x, list.RemoveNode(x));
            Assert.AreEqual(1, list.Count);
            Assert.AreEqual("y", list.RemoveAt(0).Text);
            Assert.IsTrue(ReferenceEquals(list.RemoveAt(0), null));
        }

        [Test]
        public void ValueNodesHaveNoMembers()
        {
            var value = new JSONValueNode("v");
            Assert.IsTrue(ReferenceEquals(value["a"], null));
            Assert.IsTrue(ReferenceEquals(value[0], null));
            Assert.AreEqual(0, value.Count);
            value.Append(new JSONValueNode("w"));
            Assert.AreEqual("\"v\"", value.ToCompactText());
            Assert.AreSame(value, value.RemoveNode(value));
        }

        internal static readonly object[] IntegerTexts =
        {
            new object[] { "12", 12 }, new object[] { " -7 ", -7 }, new object[] { "+3", 3 },
            new object[] { "2147483647", int.MaxValue }, new object[] { "-2147483648", int.MinValue },
            new object[] { "3.0", 0 }, new object[] { "1e3", 0 }, new object[] { "", 0 },
            new object[] { "2147483648", 0 }, new object[] { "-", 0 }, new object[] { "0x10", 0 }, new object[] { "1 2", 0 },
        };

        [TestCaseSource("IntegerTexts")]
        public void IntegerValueReadsPlainDecimalsOnly(string text, int expected)
        {
            Assert.AreEqual(expected, new JSONValueNode(text).IntegerValue);
        }

        internal static readonly object[] BooleanTexts =
        {
            new object[] { "TRUE", true }, new object[] { " false ", false }, new object[] { "", false },
            new object[] { "0", true }, new object[] { "yes", true }, new object[] { "False", false }, new object[] { " ", true },
        };

        [TestCaseSource("BooleanTexts")]
        public void BooleanValueReadsWordsElseNonEmpty(string text, bool expected)
        {
            Assert.AreEqual(expected, new JSONValueNode(text).BooleanValue);
        }

        internal static readonly object[] FloatTexts =
        {
            new object[] { "1.5", 1.5f }, new object[] { " -2.25 ", -2.25f }, new object[] { "1e3", 1000f },
            new object[] { "(4)", -4f }, new object[] { "5-", -5f }, new object[] { "1,000.5", 1000.5f },
            new object[] { "abc", 0f }, new object[] { "", 0f },
        };

        [TestCaseSource("FloatTexts")]
        public void FloatValueIsLenientAndIgnoresTheDeviceLanguage(string text, float expected)
        {
            CultureInfo previous = Thread.CurrentThread.CurrentCulture;
            try
            {
                foreach (string culture in new[] { "en-US", "de-DE" })
                {
                    Thread.CurrentThread.CurrentCulture = new CultureInfo(culture);
                    Assert.AreEqual(expected, new JSONValueNode(text).FloatValue, culture);
                    Assert.AreEqual((double)expected, new JSONValueNode(text).DoubleValue, 1e-9, culture);
                }
            }
            finally
            {
                Thread.CurrentThread.CurrentCulture = previous;
            }
        }

        internal static readonly object[] NumberWrites =
        {
            new object[] { (Func<JSONValueNode>)(() => new JSONValueNode(-42)), "-42" },
            new object[] { (Func<JSONValueNode>)(() => new JSONValueNode(0.1f)), "0.1" },
            new object[] { (Func<JSONValueNode>)(() => new JSONValueNode(1.0f / 3)), "0.3333333" },
            new object[] { (Func<JSONValueNode>)(() => new JSONValueNode(2.50f)), "2.5" },
            new object[] { (Func<JSONValueNode>)(() => new JSONValueNode(Math.PI)), "3.14159265358979" },
            new object[] { (Func<JSONValueNode>)(() => new JSONValueNode(true)), "true" },
            new object[] { (Func<JSONValueNode>)(() => new JSONValueNode(false)), "false" },
        };

        [TestCaseSource("NumberWrites")]
        public void TypedConstructionWritesTheShortText(Func<JSONValueNode> make, string text)
        {
            CultureInfo previous = Thread.CurrentThread.CurrentCulture;
            try
            {
                Thread.CurrentThread.CurrentCulture = new CultureInfo("de-DE");
                Assert.AreEqual(text, make().Text);
            }
            finally
            {
                Thread.CurrentThread.CurrentCulture = previous;
            }
        }

        [Test]
        public void ContainersReadAsEmptyAndIgnoreTypedWrites()
        {
            JSONObjectNode obj = TwoMembers();
            obj.IntegerValue = 4;
            obj.Text = "t";
            Assert.AreEqual(0, obj.IntegerValue);
            Assert.IsFalse(obj.BooleanValue);
            Assert.AreEqual("", JSONNode.ToText(obj));
            Assert.AreEqual(2, obj.Count);
            Assert.AreSame(obj, obj.AsObjectNode);
            Assert.IsNull((object)obj.AsListNode);
        }

        [Test]
        public void EqualityIsIdentityExceptForPendingNodes()
        {
            JSONObjectNode obj = TwoMembers();
            JSONNode a = obj["a"];
            JSONNode pending = obj["zz"];
            var pairs = new[]
            {
                new { left = a, right = (object)null, equal = false },
                new { left = a, right = (object)a, equal = true },
                new { left = a, right = (object)new JSONValueNode("1"), equal = false },
                new { left = pending, right = (object)null, equal = true },
                new { left = pending, right = (object)pending, equal = true },
                new { left = pending, right = (object)a, equal = false },
                new { left = (JSONNode)null, right = (object)pending, equal = false },
                new { left = (JSONNode)null, right = (object)null, equal = true },
            };
            foreach (var p in pairs)
            {
                Assert.AreEqual(p.equal, JSONNode.Equal(p.left, p.right));
                Assert.AreEqual(!p.equal, JSONNode.NotEqual(p.left, p.right));
                Assert.AreEqual(p.equal, p.left == p.right);
            }
            var pendingNode = (JSONPendingNode)pending;
            Assert.IsTrue(JSONPendingNode.Equal(pendingNode, null));
            Assert.IsTrue(pendingNode.Equals(null));
            Assert.IsFalse(JSONPendingNode.Equal(pendingNode, a));
            Assert.IsTrue(JSONPendingNode.NotEqual(pendingNode, obj["zz"]));

            var set = new HashSet<JSONNode> { a, new JSONValueNode("1") };
            Assert.AreEqual(2, set.Count);
        }

        [Test]
        public void DescendantsWalkTheWholeTree()
        {
            JSONNode root = JSONNode.Parse("{\"a\":[1,[2]],\"b\":{\"c\":3}}");
            string[] texts = root.Descendants.Select(n => n is JSONValueNode ? n.Text : n is JSONListNode ? "L" : "O").ToArray();
            CollectionAssert.AreEqual(new[] { "L", "1", "L", "2", "O", "3" }, texts);
            CollectionAssert.AreEqual(new[] { "1", "2" }, root["a"].AsListNode.Take(1).Select(n => n.Text).Concat(root["a"][1].AsListNode.Select(n => n.Text)).ToArray());
        }
    }
}
