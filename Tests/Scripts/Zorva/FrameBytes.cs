using System;
using System.Globalization;

namespace VaravTests.Zorva
{
    // Hex text <-> bytes for readable expectations: "30 10 96 F6" and "3010 96F6" are the same bytes.
    static class FrameBytes
    {
        public static byte[] FromHex(string hex)
        {
            string digits = hex.Replace(" ", "");
            var bytes = new byte[digits.Length / 2];
            for (int i = 0; i < bytes.Length; i++)
                bytes[i] = byte.Parse(digits.Substring(2 * i, 2), NumberStyles.HexNumber);
            return bytes;
        }

        public static string ToHex(byte[] bytes)
        {
            return BitConverter.ToString(bytes).Replace("-", " ");
        }
    }
}
