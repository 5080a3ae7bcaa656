using System;
using System.IO;
using NUnit.Framework;

namespace VaravTests.Zorva
{
    [TestFixture]
    public class qorUtilityTest
    {
        [TestCase((byte)1, (byte)2, 513)]
        [TestCase((byte)0xFF, (byte)0xFF, 65535)]
        [TestCase((byte)0, (byte)0x80, 32768)]
        public void MakeUInt16PacksLowThenHigh(byte low, byte high, int expected)
        {
            Assert.AreEqual((ushort)expected, qorUtility.MakeUInt16(low, high));
        }

        [TestCase((ushort)1, (ushort)2, 131073u)]
        [TestCase((ushort)0xFFFF, (ushort)0xFFFF, 0xFFFFFFFFu)]
        [TestCase((ushort)0, (ushort)0x8000, 0x80000000u)]
        public void MakeUInt32PacksLowThenHigh(ushort low, ushort high, uint expected)
        {
            Assert.AreEqual(expected, qorUtility.MakeUInt32(low, high));
        }

        [Test]
        public void LogGoesToTheSinkAndSurvivesAFailingOne()
        {
            using (var log = new LogCapture())
            {
                qorUtility.Log(new InvalidOperationException("boom"));
                qorUtility.Log(null);
                Assert.AreEqual(2, log.Lines.Count);
                StringAssert.Contains("boom", log.Lines[0]);
            }
            Action<object> previous = qorUtility.LogSink;
            try
            {
                qorUtility.LogSink = message => { throw new IOException("sink down"); };
                Assert.DoesNotThrow(() => qorUtility.Log("still fine"));
            }
            finally
            {
                qorUtility.LogSink = previous;
            }
        }

        [Test]
        public void TheEncodingWritesNoByteOrderMark()
        {
            Assert.AreEqual(0, qorAppContext.Encoding.GetPreamble().Length);
            CollectionAssert.AreEqual(new byte[] { 0xC3, 0xA9 }, qorAppContext.Encoding.GetBytes("é"));
            Assert.AreSame(qorAppContext.Encoding, qorAppContext.Encoding);
        }

        [Test]
        public void PersistentDataPathComesFromTheSeam()
        {
            Func<string> previous = qorUtility.PersistentDataPathSource;
            try
            {
                qorUtility.PersistentDataPathSource = () => "/tmp/varav-data";
                Assert.AreEqual("/tmp/varav-data", qorAppContext.PersistentDataPath);
                qorUtility.PersistentDataPathSource = null;
                Assert.IsNotEmpty(qorAppContext.PersistentDataPath);
            }
            finally
            {
                qorUtility.PersistentDataPathSource = previous;
            }
        }

        // A retried failure: written once, then once an interval with the count of the dropped
        // repeats; other lines pass meanwhile; warnings and failures reach their own sinks.
        [Test]
        public void ARepeatedLineIsWrittenOnceAndThenOnceAnIntervalWithACount()
        {
            var errors = new System.Collections.Generic.List<string>();
            // The test's own clock: a slow or preempted run neither splits the repeats nor joins
            // the writings an interval apart.
            long now = 0;
            qorUtility.Repeats = new qorLogRepeats(200, () => now);
            try
            {
                using (var log = new LogCapture())
                {
                    qorUtility.ErrorSink = message => errors.Add(message.ToString());
                    for (int i = 0; i < 5; i++)
                    {
                        qorUtility.LogError("refused");
                        qorUtility.LogRepeating("retrying");
                        qorUtility.Log("disconnected");
                    }
                    now = 199;
                    qorUtility.LogError("refused");
                    now = 200;
                    qorUtility.LogError("refused");
                    qorUtility.LogError("refused");
                    CollectionAssert.AreEqual(new[] { "refused", "refused (and 5 more time(s) in the last minute)" }, errors);
                    // Plain lines are events of their own, each written.
                    CollectionAssert.AreEqual(new[] { "retrying", "disconnected", "disconnected", "disconnected", "disconnected", "disconnected" },
                                              log.Lines);
                }
            }
            finally
            {
                qorUtility.Repeats = null;
                qorUtility.ErrorSink = null;
            }
            Assert.AreEqual("no such file", qorUtility.Describe(new IOException("no such file")));
            Assert.AreEqual("a b", qorUtility.Describe(new Exception("a\nb")));
        }

        [Test]
        public void TheExceptionCarriesItsCode()
        {
            var e = new qorZorvaException(11, "not supported");
            Assert.AreEqual(11, e.Code);
            Assert.AreEqual("not supported", e.Message);
        }
    }
}
