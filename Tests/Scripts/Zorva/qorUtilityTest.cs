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

        [Test]
        public void TheExceptionCarriesItsCode()
        {
            var e = new qorZorvaException(11, "not supported");
            Assert.AreEqual(11, e.Code);
            Assert.AreEqual("not supported", e.Message);
        }
    }
}
