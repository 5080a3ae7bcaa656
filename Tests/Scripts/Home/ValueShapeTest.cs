using System;
using System.Collections.Generic;
using NUnit.Framework;
using qor.Zorva;

namespace VaravTests.Home
{
    /// <summary>
    /// The check of the server's values by the whole shape each kind's value has: a value one byte
    /// short, one byte long, split over two frames, and of the right length with a wrong field
    /// inside, at each kind of the table; the values a working server sends pass unchanged.
    /// </summary>
    [TestFixture]
    public class ValueShapeTest
    {
        const int Program = qorZorvaValueCheck.ProgramLength;

        static WireFrame Inline(EFrameType type, uint field)
        {
            var f = new WireFrame();
            f.SetKind((int)EFrameKind.Answer);
            f.SetId(3013);
            f.SetUInt32(field);
            f.SetType((int)type);
            return f;
        }

        static WireFrame Payload(EFrameType type, byte[] bytes)
        {
            var f = new WireFrame();
            f.SetKind((int)EFrameKind.Answer);
            f.SetId(3014);
            f.SetBytes(bytes);
            f.SetType((int)type);
            return f;
        }

        static byte[] Week(byte on, int hours, float setPoint)
        {
            var bytes = new byte[1 + hours * 4];
            bytes[0] = on;
            for (int h = 0; h < hours; h++)
                Buffer.BlockCopy(BitConverter.GetBytes(setPoint), 0, bytes, 1 + h * 4, 4);
            return bytes;
        }

        static byte[] Part(byte[] whole, int from, int count)
        {
            var part = new byte[count];
            Buffer.BlockCopy(whole, from, part, 0, count);
            return part;
        }

        static byte[] Double(double value, int length)
        {
            var bytes = new byte[length];
            Buffer.BlockCopy(BitConverter.GetBytes(value), 0, bytes, 0, Math.Min(8, length));
            return bytes;
        }

        // What the check makes of the value: "taken", or the first words of the reason.
        static string Verdict(string kind, IFrame frame)
        {
            string reason;
            IFrame taken = qorZorvaValueCheck.Judge(qorZorvaValueLimits.Of(kind), frame, out reason);
            if (taken != null)
            {
                Assert.IsNull(reason, kind);
                return "taken";
            }
            Assert.IsNotNull(reason, kind);
            return reason;
        }

        struct Case
        {
            public string Kind;
            public string Shape;
            public IFrame Frame;
            public string Verdict;
        }

        static Case C(string kind, string shape, IFrame frame, string verdict)
        {
            return new Case { Kind = kind, Shape = shape, Frame = frame, Verdict = verdict };
        }

        static IEnumerable<Case> Cases()
        {
            byte[] week = Week(1, 168, 21f);
            const string sized = "sized wrong: ";
            const string programSizes = " bytes, where a program is its switch alone (1) or its switch and 168 hours (673)";
            foreach (string whole in new[] { ServerLinkConstants.PlanKindSwitch, ServerLinkConstants.PlanKindAlarm, qorZorvaValueCheck.KindDimmerSwitch })
            {
                yield return C(whole, "a byte", Inline(EFrameType.Byte, 1), "taken");
                yield return C(whole, "a flag", Inline(EFrameType.Bool, 1), "taken");
                // A byte of 257 read by its first byte was a 1: "on".
                yield return C(whole, "a byte of 257", Inline(EFrameType.Byte, 257), "wider than its type: 257 for a Byte");
                yield return C(whole, "a byte past a byte", Inline(EFrameType.Byte, 0x100), "wider than its type: 256 for a Byte");
                yield return C(whole, "a flag of 2", Inline(EFrameType.Bool, 2), "wider than its type: 2 for a Bool");
                yield return C(whole, "a 16-bit number past 16 bits", Inline(EFrameType.UInt16, 0x10001), "wider than its type: 65537 for a UInt16");
                yield return C(whole, "a 16-bit 1", Inline(EFrameType.Int16, 1), "taken");
                // A negative 16-bit number may come sign-extended: it passes the width, then the range.
                yield return C(whole, "a 16-bit -1 sign-extended", Inline(EFrameType.Int16, 0xFFFFFFFF), "outside ");
                yield return C(whole, "a 32-bit 1", Inline(EFrameType.UInt32, 1), "taken");
                yield return C(whole, "three bytes", Payload(EFrameType.Bytes, new byte[3]), "a value of type Bytes");
                yield return C(whole, "five bytes", Payload(EFrameType.Bytes, new byte[5]), "a value of type Bytes");
            }
            foreach (string real in new[] { qorZorvaValueCheck.KindSetPoint, ServerLinkConstants.PlanKindLevel })
            {
                yield return C(real, "a double", Payload(EFrameType.Double, Double(0.5 + (real == qorZorvaValueCheck.KindSetPoint ? 20 : 0), 8)), "taken");
                yield return C(real, "a double a byte short", Payload(EFrameType.Double, Double(0.5, 7)), sized + "7 bytes, where a double has 8");
                yield return C(real, "a double a byte long", Payload(EFrameType.Double, Double(0.5, 9)), sized + "9 bytes, where a double has 8");
                yield return C(real, "a double's first half", Payload(EFrameType.Double, Part(Double(0.5, 8), 0, 4)), sized + "4 bytes, where a double has 8");
                yield return C(real, "a double without its payload", Payload(EFrameType.Double, new byte[0]), sized + "0 bytes, where a double has 8");
            }
            string program = ServerLinkConstants.PlanKindWeeklyProgram;
            yield return C(program, "the switch and 168 hours", Payload(EFrameType.Bytes, week), "taken");
            yield return C(program, "the switch alone, as a byte", Inline(EFrameType.Byte, 0), "taken");
            yield return C(program, "the switch alone, as one byte of payload", Payload(EFrameType.Bytes, new byte[] { 1 }), "taken");
            yield return C(program, "a byte short", Payload(EFrameType.Bytes, Part(week, 0, Program - 1)), sized + "672" + programSizes);
            yield return C(program, "a byte long", Payload(EFrameType.Bytes, Extend(week)), sized + "674" + programSizes);
            yield return C(program, "the switch and Monday 00", Payload(EFrameType.Bytes, Part(week, 0, 5)), sized + "5" + programSizes);
            yield return C(program, "the switch and Monday", Payload(EFrameType.Bytes, Part(week, 0, 1 + 24 * 4)), sized + "97" + programSizes);
            yield return C(program, "the first half of a split", Payload(EFrameType.Bytes, Part(week, 0, 337)), sized + "337" + programSizes);
            yield return C(program, "the second half of a split", Payload(EFrameType.Bytes, Part(week, 337, Program - 337)), sized + "336" + programSizes);
            yield return C(program, "the hours without their switch", Payload(EFrameType.Bytes, Part(week, 1, Program - 1)), sized + "672" + programSizes);
            yield return C(program, "nothing", Payload(EFrameType.Bytes, new byte[0]), sized + "0" + programSizes);
            yield return C(program, "a whole program with a switch of 2", Payload(EFrameType.Bytes, Week(2, 168, 21f)), "outside 0 to 1");
            yield return C(program, "a whole program with an hour of 41", Payload(EFrameType.Bytes, Week(1, 168, 41f)), "outside 0 to 40");
            yield return C(program, "a whole program with an hour not a number", Payload(EFrameType.Bytes, Week(1, 168, float.NaN)), "not a finite number");
            yield return C(program, "a switch byte of 257", Inline(EFrameType.Byte, 257), "outside 0 to 1");
            yield return C(program, "a switch flag of 2", Inline(EFrameType.Bool, 2), "outside 0 to 1");
        }

        static byte[] Extend(byte[] bytes)
        {
            var longer = new byte[bytes.Length + 1];
            Buffer.BlockCopy(bytes, 0, longer, 0, bytes.Length);
            return longer;
        }

        [Test]
        public void EachKindTakesItsValuesWholeShapeAndRefusesEveryOther()
        {
            var wrong = new List<string>();
            foreach (Case c in Cases())
            {
                string verdict = Verdict(c.Kind, c.Frame);
                if (!verdict.StartsWith(c.Verdict, StringComparison.Ordinal))
                    wrong.Add(c.Kind + ", " + c.Shape + ": " + verdict + " (expected " + c.Verdict + ")");
            }
            Assert.IsEmpty(wrong, string.Join("\n", wrong.ToArray()));
        }

        [Test]
        public void ATakenValueIsTheFrameAsItCameAndTheRowsStateTheProgramsTwoShapes()
        {
            WireFrame byteValue = Inline(EFrameType.Byte, 1);
            string reason;
            Assert.AreSame(byteValue, qorZorvaValueCheck.Judge(qorZorvaValueLimits.Of(ServerLinkConstants.PlanKindSwitch), byteValue, out reason));
            WireFrame program = Payload(EFrameType.Bytes, Week(0, 168, 0f));
            Assert.AreSame(program, qorZorvaValueCheck.Judge(qorZorvaValueLimits.Of(ServerLinkConstants.PlanKindWeeklyProgram), program, out reason));
            Assert.AreEqual(new[] { 1, Program }, qorZorvaValueCheck.RuleOf(ServerLinkConstants.PlanKindWeeklyProgram).Sizes);
        }
    }
}
