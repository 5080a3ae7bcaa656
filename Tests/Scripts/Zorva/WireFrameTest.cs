using System;
using NUnit.Framework;
using qor.Zorva;

namespace VaravTests.Zorva
{
    [TestFixture]
    public class WireFrameTest
    {
        static WireFrame Frame(int kind, int id)
        {
            var frame = new WireFrame();
            frame.SetKind(kind);
            frame.SetId(id);
            return frame;
        }

        // Frames received back: the header through ParseHeader, then the payload copied in place, as a
        // connection does it.
        static WireFrame Receive(byte[] wire)
        {
            var header = new byte[WireFrame.HeaderSize];
            Array.Copy(wire, header, header.Length);
            var frame = new WireFrame();
            Assert.AreEqual(0, frame.ParseHeader(header));
            Assert.AreEqual(wire.Length, frame.GetLength(), "size made ready for the payload");
            Array.Copy(wire, WireFrame.HeaderSize, frame.GetBuffer(), WireFrame.HeaderSize, wire.Length - WireFrame.HeaderSize);
            return frame;
        }

        internal static readonly object[] WireCases =
        {
            new object[] { "query 1010017", (Action<WireFrame>)(f => f.SetByte(0)), 0, 1010017, "30 10 96 F6 00 00 00 00 40", (byte)0 },
            new object[] { "text abc", (Action<WireFrame>)(f => f.SetString("abc")), 1, 1010011, "C1 B0 95 F6 04 00 00 00 16 61 62 63 00", "abc" },
            new object[] { "uint 258", (Action<WireFrame>)(f => f.SetUInt32(258)), 0, 1010002, "70 20 95 F6 02 01 00 00 30", 258u },
            new object[] { "double 2", (Action<WireFrame>)(f => f.SetDouble(2.0)), 2, 1010006, "B2 60 95 F6 08 00 00 00 B9 00 00 00 00 00 00 00 40", 2.0 },
            new object[] { "empty text", (Action<WireFrame>)(f => f.SetString("")), 1, 5, "C1 50 00 00 01 00 00 00 90 00", "" },
            new object[] { "non-ASCII text", (Action<WireFrame>)(f => f.SetString("°C")), 1, 7, "C1 70 00 00 04 00 00 00 B5 C2 B0 43 00", "°C" },
            new object[] { "empty bytes", (Action<WireFrame>)(f => f.SetBytes(new byte[0])), 1, 1, "D1 10 00 00 00 00 00 00 C1", new byte[4] },
            new object[] { "bytes", (Action<WireFrame>)(f => f.SetBytes(new byte[] { 1, 2, 3 })), 3, 9, "D3 90 00 00 03 00 00 00 40 01 02 03", new byte[] { 1, 2, 3 } },
            new object[] { "int16 -2", (Action<WireFrame>)(f => f.SetInt16(-2)), 0, 0, "40 00 00 00 FE FF 00 00 41", (short)-2 },
            new object[] { "float 1", (Action<WireFrame>)(f => f.SetFloat(1f)), 1, 0, "A1 00 00 00 00 00 80 3F 1E", 1f },
            new object[] { "bool", (Action<WireFrame>)(f => f.SetBool(true)), 0, 1048575, "10 F0 FF FF 01 00 00 00 E1", true },
            new object[] { "char keeps its low byte", (Action<WireFrame>)(f => f.SetChar('\u0141')), 0, 0, "20 00 00 00 41 00 00 00 61", 'A' },
        };

        [TestCaseSource("WireCases")]
        public void SettersBuildTheWireBytesAndTheyReadBack(string name, Action<WireFrame> set, int kind, int id, string hex, object value)
        {
            WireFrame built = Frame(kind, id);
            set(built);
            Assert.AreEqual(hex, FrameBytes.ToHex(built.GetBuffer()), name);
            Assert.IsTrue(built.IsCheckByteValid());

            WireFrame received = Receive(FrameBytes.FromHex(hex));
            Assert.AreEqual(kind, received.GetKind());
            Assert.AreEqual(id, received.GetId());
            Assert.AreEqual(built.GetType(), received.GetType());
            Assert.AreEqual(value, received.GetValue(), name);
            Assert.AreEqual(value.GetType(), received.GetValue().GetType());
        }

        [Test]
        public void TextValuesDropTheTerminator()
        {
            WireFrame frame = Frame(1, 1010011);
            frame.SetString("abc");
            Assert.AreEqual("abc", frame.GetValueString());
            Assert.AreEqual("abc", frame.GetValue());
        }

        internal static readonly object[] HeaderCases =
        {
            new object[] { null, 1 },
            new object[] { "30 10 96 F6 00 00 00 00", 1 },
            new object[] { "30 10 96 F6 00 00 00 00 40 00", 1 },
            new object[] { "30 10 96 F6 00 00 00 00 41", 2 },
            new object[] { "30 10 96 F6 01 00 00 00 40", 2 },
            new object[] { "30 10 96 F6 00 00 00 00 40", 0 },
            // Payload longer than the bound, with a valid check byte.
            new object[] { "C1 B0 95 F6 00 00 00 7F 6D", 3 },
            new object[] { "C1 B0 95 F6 FF FF FF FF 12", 3 },
        };

        [TestCaseSource("HeaderCases")]
        public void ParseHeaderReportsWhatIsWrong(string hex, int expected)
        {
            var frame = new WireFrame();
            Assert.AreEqual(expected, frame.ParseHeader(hex == null ? null : FrameBytes.FromHex(hex)));
        }

        [Test]
        public void ParseHeaderSizesAPayloadFrameAndKeepsTheHeader()
        {
            var frame = new WireFrame();
            frame.SetString("a long text already held");
            Assert.AreEqual(0, frame.ParseHeader(FrameBytes.FromHex("D1 10 00 00 02 00 00 00 C3")));
            Assert.AreEqual(11, frame.GetLength());
            Assert.AreEqual("D1 10 00 00 02 00 00 00 C3 00 00", FrameBytes.ToHex(frame.GetBuffer()));
            Assert.AreEqual(2, frame.GetPayloadLength());
            Assert.AreEqual(9, frame.GetPayloadOffset());
        }

        [Test]
        public void HeaderFieldsAreIndependent()
        {
            var frame = new WireFrame();
            frame.SetId(1048576 + 5);
            Assert.AreEqual(5, frame.GetId());
            frame.SetType(0xAB);
            frame.SetKind(0x1F);
            frame.SetId(0xFFFFF);
            Assert.AreEqual(0xAB, frame.GetType());
            Assert.AreEqual(15, frame.GetKind());
            Assert.AreEqual(0xFFFFF, frame.GetId());
            frame.SetId(0);
            frame.SetKind(0);
            Assert.AreEqual(0xAB, frame.GetType());
            Assert.IsTrue(frame.IsCheckByteValid());
            Assert.IsFalse(frame.HasInlineValue());
            Assert.IsTrue(frame.HasKind(0));
            Assert.IsTrue(frame.HasId(0));
        }

        [Test]
        public void IdsOfTheTransportOverloadLandLikeNumbers()
        {
            var frame = new WireFrame();
            frame.SetId(ETransportMessage.BindDownstream);
            Assert.AreEqual(1000003, frame.GetId());
        }

        [Test]
        public void NarrowValuesReadThroughWiderGetters()
        {
            var frame = new WireFrame();
            frame.SetInt16(-2);
            Assert.AreEqual("FE FF 00 00", FrameBytes.ToHex(frame.GetBuffer()).Substring(12, 11));
            Assert.AreEqual(-2, frame.GetInt16());
            Assert.AreEqual(65534, frame.GetInt32());
            Assert.AreEqual(65534, frame.GetUInt16());
        }

        internal static readonly object[] WideCases =
        {
            new object[] { 0x180000001L, -2147483647L, 0x80000001UL },
            new object[] { -1L, -1L, 0xFFFFFFFFUL },
            new object[] { 0x100000005L, 5L, 5UL },
        };

        [TestCaseSource("WideCases")]
        public void SixtyFourBitValuesKeepTheirLow32Bits(long value, long signed, ulong unsigned)
        {
            var frame = new WireFrame();
            frame.SetInt64(value);
            Assert.AreEqual(9, frame.GetLength());
            Assert.AreEqual(signed, frame.GetInt64());
            Assert.AreEqual(unsigned, frame.GetUInt64());
            frame.SetUInt64((ulong)value);
            Assert.AreEqual(signed, frame.GetInt64());
            Assert.AreEqual(unsigned, frame.GetUInt64());
        }

        [Test]
        public void SwitchingBetweenPayloadAndInlineKeepsKindAndId()
        {
            WireFrame frame = Frame(3, 777);
            frame.SetString("some text");
            frame.SetInt32(-5);
            Assert.AreEqual(9, frame.GetLength());
            Assert.AreEqual(3, frame.GetKind());
            Assert.AreEqual(777, frame.GetId());
            Assert.AreEqual(-5, frame.GetValue());
            frame.SetDouble(0.5);
            frame.SetBytes(new byte[] { 9 });
            Assert.AreEqual(10, frame.GetLength());
            Assert.AreEqual(1, frame.GetPayloadLength());
            Assert.AreEqual(777, frame.GetId());
            Assert.IsTrue(frame.IsCheckByteValid());
        }

        [Test]
        public void EmptyBytesAfterAnInlineValueAnnounceNoPayload()
        {
            var frame = new WireFrame();
            frame.SetInt32(1234);
            frame.SetBytes(new byte[0]);
            WireFrame received = Receive(frame.GetBuffer());
            Assert.AreEqual(9, received.GetLength());
            CollectionAssert.AreEqual(new byte[4], (byte[])received.GetValue());
        }

        [Test]
        public void ResettingReturnsToTheEmptyFrame()
        {
            WireFrame frame = Frame(2, 99);
            frame.SetString("x");
            frame.Reset();
            Assert.AreEqual("00 00 00 00 00 00 00 00 00", FrameBytes.ToHex(frame.GetBuffer()));
        }

        internal static readonly object[] SetValueCases =
        {
            new object[] { EFrameType.Bool, true, true },
            new object[] { EFrameType.Char, 'z', 'z' },
            new object[] { EFrameType.Byte, (byte)200, (byte)200 },
            new object[] { EFrameType.Int16, (short)-300, (short)-300 },
            new object[] { EFrameType.UInt16, (ushort)60000, (ushort)60000 },
            new object[] { EFrameType.Int32, -70000, -70000 },
            new object[] { EFrameType.UInt32, 4000000000u, 4000000000u },
            new object[] { EFrameType.Int64, -9L, -9L },
            new object[] { EFrameType.UInt64, 9UL, 9UL },
            new object[] { EFrameType.Float, 21.5f, 21.5f },
            new object[] { EFrameType.Double, -0.125, -0.125 },
            new object[] { EFrameType.String, 42, "42" },
            new object[] { EFrameType.Bytes, new byte[] { 7, 8 }, new byte[] { 7, 8 } },
        };

        [TestCaseSource("SetValueCases")]
        public void SetValueFollowsTheCurrentType(EFrameType type, object value, object expected)
        {
            var frame = new WireFrame();
            frame.SetType((int)type);
            Assert.AreEqual(0, frame.SetValue(value));
            Assert.AreEqual((int)type, frame.GetType());
            Assert.AreEqual(expected, frame.GetValue());
        }

        [Test]
        public void SetValueRefusesWhatTheTypeCannotTake()
        {
            var frame = new WireFrame();
            frame.SetType((int)EFrameType.Int32);
            Assert.Throws<InvalidCastException>(() => frame.SetValue(5L));
            Assert.AreEqual(-1, frame.SetValue(null));

            foreach (int type in new[] { 0, 14, 255 })
            {
                frame = new WireFrame();
                frame.SetType(type);
                byte[] before = (byte[])frame.GetBuffer().Clone();
                Assert.AreEqual(-1, frame.SetValue(5), "type " + type);
                CollectionAssert.AreEqual(before, frame.GetBuffer());
            }
        }

        [Test]
        public void SetValueSerializesOtherObjectsAsBytes()
        {
            var frame = new WireFrame();
            frame.SetType((int)EFrameType.Bytes);
            Assert.AreEqual(0, frame.SetValue("text"));
            Assert.Greater(frame.GetPayloadLength(), 4);
            CollectionAssert.AreEqual(qorFileUtility.ToBytes("text"), (byte[])frame.GetValue());
        }

        [Test]
        public void ReadsThatDoNotFitTheTypeGiveTheirFallbacks()
        {
            var frame = new WireFrame();
            frame.SetInt32(7);
            Assert.AreEqual(0.0, frame.GetDouble());
            Assert.IsNull(frame.GetInt32Array());
            frame.SetType(0);
            Assert.IsNull(frame.GetValue());
            frame.SetType(14);
            Assert.IsNull(frame.GetValue());
            Assert.IsNotEmpty(frame.GetValueString());
        }

        [Test]
        public void BytePayloadsReadAsConsecutive32BitNumbers()
        {
            var frame = new WireFrame();
            frame.SetBytes(FrameBytes.FromHex("01 00 00 00 FF FF FF FF 02 00"));
            CollectionAssert.AreEqual(new uint[] { 1, 0xFFFFFFFF }, frame.GetInt32Array());
            Assert.AreEqual("01000000FFFFFFFF0200", frame.GetValueString());
        }

        [Test]
        public void ReceivedPayloadsTooShortForTheirTypeRaiseIndexErrors()
        {
            WireFrame frame = Receive(FrameBytes.FromHex("B2 60 95 F6 02 00 00 00 B3 00 00"));
            Assert.Throws<IndexOutOfRangeException>(() => frame.GetDouble());
            Assert.IsNotEmpty(frame.ToString(32));
        }

        internal static readonly object[] TextFormIds =
        {
            new object[] { 1010000, "#1010000" },
            new object[] { 1000000, "#1000000" },
            new object[] { 42, "#42" },
            new object[] { 1000001, "<DownstreamHello>" },
            new object[] { 1010001, "<Message01>" },
            new object[] { 1010021, "<KeepAlive>" },
            new object[] { 1010020, "<1010020>" },
            new object[] { 1005000, "<1005000>" },
        };

        [TestCaseSource("TextFormIds")]
        public void TextFormNamesKnownIds(int id, string shown)
        {
            WireFrame frame = Frame(2, id);
            frame.SetString("hello");
            string text = frame.ToString(-1);
            StringAssert.Contains(shown, text);
            StringAssert.Contains("Answer", text);
            StringAssert.Contains("String", text);
            StringAssert.Contains("hello", text);
        }

        [Test]
        public void TextFormCutsLongByteValuesAndMarksBadFrames()
        {
            var frame = new WireFrame();
            var data = new byte[100];
            for (int i = 0; i < data.Length; i++)
                data[i] = (byte)i;
            frame.SetBytes(data);
            string all = frame.ToString(-1);
            string cut = frame.ToString(32);
            StringAssert.Contains("63", all);
            StringAssert.Contains("1F20", cut);
            StringAssert.DoesNotContain("2021", cut);

            string valid = frame.ToString(-1);
            frame.GetBuffer()[8] ^= 1;
            Assert.AreNotEqual(valid, frame.ToString(-1));
            Assert.IsFalse(frame.IsCheckByteValid());
        }

        [Test]
        public void TheReadInterfaceAnswersLikeTheFrame()
        {
            WireFrame frame = Frame(2, 1010009);
            frame.SetByte(3);
            IFrame read = frame;
            Assert.AreEqual(3, read.GetType());
            Assert.AreEqual(3, read.GetByte());
            Assert.AreSame(frame.GetBuffer(), read.GetBuffer());
        }

        // Headers and payloads from a broken or hostile peer: whatever arrives, parsing answers with a
        // code and reading a parsed frame either works or raises the documented index error.
        static readonly int[] MutablePositions = { 0, 1, 2, 3, 4, 5, 7 };

        [Test]
        public void MutatedHeadersNeverEscapeTheParser()
        {
            var random = new Random(1234);
            var seeds = new WireFrame[5];
            for (int i = 0; i < seeds.Length; i++)
                seeds[i] = Frame(i % 4, random.Next(1048576));
            seeds[0].SetString("abc");
            seeds[1].SetDouble(3.5);
            seeds[2].SetBytes(new byte[40]);
            seeds[3].SetFloat(2f);
            seeds[4].SetUInt16(9);

            var header = new byte[WireFrame.HeaderSize];
            var counts = new int[4];
            for (int round = 0; round < 5000; round++)
            {
                Array.Copy(seeds[round % seeds.Length].GetBuffer(), header, header.Length);
                int flips = 1 + random.Next(3);
                // Byte 6 is left alone: its flips announce megabyte payloads within the bound, which
                // only slow the run down with allocations.
                for (int f = 0; f < flips; f++)
                    header[MutablePositions[random.Next(MutablePositions.Length)]] ^= (byte)(1 << random.Next(8));
                if (random.Next(2) == 0)
                    header[8] = WireFrame.ComputeCheckByte(header);

                var frame = new WireFrame();
                int result = frame.ParseHeader(header);
                Assert.That(result, Is.InRange(0, 3));
                counts[result]++;
                if (result != 0)
                    continue;
                Assert.LessOrEqual(frame.GetLength(), WireFrame.HeaderSize + WireFrame.MaxPayloadLength);
                for (int i = WireFrame.HeaderSize; i < frame.GetLength() && i < 64; i++)
                    frame.GetBuffer()[i] = (byte)random.Next(256);
                try
                {
                    frame.GetValue();
                    frame.GetValueString();
                }
                catch (IndexOutOfRangeException)
                {
                }
                Assert.IsNotNull(frame.ToString(32));
            }
            Assert.Greater(counts[0], 0);
            Assert.Greater(counts[2], 0);
            Assert.Greater(counts[3], 0);
        }
    }
}
