using System;
using qor.Video;
using System.Globalization;
using System.Text;
using NUnit.Framework;

namespace VaravTests.Video
{
    /// <summary>
    /// Checks the frames the test camera sends: "VRV <seq> <hash>" in a comment right after the start
    /// marker, where the FNV-1a hash covers every byte behind the label.
    /// </summary>
    public static class TestJpegFrames
    {
        const int LabelStart = 6;
        const int LabelLength = 21;

        public static uint Fnv1a32(byte[] data, int offset, int count)
        {
            uint hash = 2166136261u;
            for (int i = offset; i < offset + count; i++)
            {
                hash ^= data[i];
                hash *= 16777619u;
            }
            return hash;
        }

        public static bool HasJpegMarkers(byte[] frame, int offset, int count)
        {
            return count >= 4 && frame[offset] == 0xFF && frame[offset + 1] == 0xD8
                && frame[offset + count - 2] == 0xFF && frame[offset + count - 1] == 0xD9;
        }

        /// <summary>The frame's number, after asserting that its bytes are exactly the ones sent.</summary>
        public static int CheckIntact(byte[] frame, int offset, int count, string context)
        {
            Assert.IsTrue(HasJpegMarkers(frame, offset, count), context + ": JPEG start/end markers");
            Assert.IsTrue(count > LabelStart + LabelLength, context + ": frame too short");
            string label = Encoding.ASCII.GetString(frame, offset + LabelStart, LabelLength);
            StringAssert.StartsWith("VRV ", label, context);
            int seq = int.Parse(label.Substring(4, 8), CultureInfo.InvariantCulture);
            uint expected = uint.Parse(label.Substring(13, 8), NumberStyles.HexNumber, CultureInfo.InvariantCulture);
            int covered = LabelStart + LabelLength;
            Assert.AreEqual(expected, Fnv1a32(frame, offset + covered, count - covered),
                context + ": bytes of frame " + seq + " changed");
            return seq;
        }
    }
}
