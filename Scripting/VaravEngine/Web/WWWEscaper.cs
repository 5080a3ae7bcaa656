using System.IO;
using System.Text;

namespace VaravEngine
{
    // Byte-level escaping for web requests: URL escaping ('%' and a lower-case hex pair, '+' for
    // space) and the Q encoding of encoded words ('=' and an upper-case hex pair, '_' for space).
    // Both escape their own escape and space bytes, so decoding an escaped text is unambiguous;
    // decoding never fails, a bad pair comes back as '?'.
    public class WWWEscaper
    {
        static byte[] upperHexDigits;
        static byte[] lowerHexDigits;
        static byte urlEscapeByte;
        static byte urlSpaceByte;
        static byte[] urlForbidden;
        static byte qpEscapeByte;
        static byte qpSpaceByte;
        static byte[] qpForbidden;

        const int ChunkSize = 4096;

        static WWWEscaper()
        {
            upperHexDigits = Encoding.ASCII.GetBytes("0123456789ABCDEF");
            lowerHexDigits = Encoding.ASCII.GetBytes("0123456789abcdef");
            urlEscapeByte = (byte)'%';
            urlSpaceByte = (byte)'+';
            // Every punctuation byte but the four that are unreserved in a URI ("-._~"): the
            // reserved delimiters, the unsafe ones, and the escape and space bytes themselves.
            urlForbidden = Encoding.ASCII.GetBytes("!\"#$%&'()*+,/:;<=>?@[\\]^`{|}");
            qpEscapeByte = (byte)'=';
            qpSpaceByte = (byte)'_';
            // The specials of encoded words, with '_'. The double quote and backslash matter most:
            // encoded words stand inside quoted header parameters.
            qpForbidden = Encoding.ASCII.GetBytes("()<>@,;:\\\"/[]?.=_");
        }

        public WWWEscaper()
        {
        }

        public static string UrlEncode(string toEncode)
        {
            return UrlEncode(toEncode, Encoding.UTF8);
        }

        public static string UrlEncode(string toEncode, Encoding e)
        {
            return Encoding.ASCII.GetString(UrlEncode(e.GetBytes(toEncode)));
        }

        public static byte[] UrlEncode(byte[] input)
        {
            return Escape(input, urlEscapeByte, urlSpaceByte, urlForbidden, false);
        }

        public static string QpEncode(string toEncode)
        {
            return QpEncode(toEncode, Encoding.UTF8);
        }

        public static string QpEncode(string toEncode, Encoding e)
        {
            return Encoding.ASCII.GetString(QpEncode(e.GetBytes(toEncode)));
        }

        public static byte[] QpEncode(byte[] input)
        {
            return Escape(input, qpEscapeByte, qpSpaceByte, qpForbidden, true);
        }

        public static string UrlDecode(string toDecode)
        {
            return UrlDecode(toDecode, Encoding.UTF8);
        }

        // The text goes to ASCII first, so a character outside it reaches the decoder as '?'.
        public static string UrlDecode(string toDecode, Encoding e)
        {
            return e.GetString(UrlDecode(Encoding.ASCII.GetBytes(toDecode)));
        }

        public static byte[] UrlDecode(byte[] input)
        {
            return Unescape(input, urlEscapeByte, urlSpaceByte);
        }

        public static string QpDecode(string toDecode)
        {
            return QpDecode(toDecode, Encoding.UTF8);
        }

        public static string QpDecode(string toDecode, Encoding e)
        {
            return e.GetString(QpDecode(Encoding.ASCII.GetBytes(toDecode)));
        }

        public static byte[] QpDecode(byte[] input)
        {
            return Unescape(input, qpEscapeByte, qpSpaceByte);
        }

        public static byte[] Escape(byte[] input, byte escapeByte, byte spaceByte, byte[] forbidden, bool upperCase)
        {
            // One look-up per byte instead of a walk of the forbidden set.
            bool[] escaped = new bool[256];
            for (int b = 0; b < 0x20; b++)
                escaped[b] = true;
            for (int b = 0x7F; b < 256; b++)
                escaped[b] = true;
            for (int i = 0; i < forbidden.Length; i++)
                escaped[forbidden[i]] = true;

            byte[] digits = upperCase ? upperHexDigits : lowerHexDigits;
            using (MemoryStream output = new MemoryStream(input.Length * 2))
            {
                // A stream call per byte costs far more than the escaping: bytes gather in a small
                // chunk that goes to the stream whole.
                byte[] chunk = new byte[ChunkSize];
                int used = 0;
                for (int i = 0; i < input.Length; i++)
                {
                    if (used > ChunkSize - 3)
                    {
                        output.Write(chunk, 0, used);
                        used = 0;
                    }
                    byte b = input[i];
                    if (b == 0x20)
                    {
                        chunk[used++] = spaceByte;
                    }
                    else if (escaped[b])
                    {
                        chunk[used++] = escapeByte;
                        chunk[used++] = digits[b >> 4];
                        chunk[used++] = digits[b & 0x0F];
                    }
                    else
                    {
                        chunk[used++] = b;
                    }
                }
                output.Write(chunk, 0, used);
                return output.ToArray();
            }
        }

        public static byte[] Unescape(byte[] input, byte escapeByte, byte spaceByte)
        {
            using (MemoryStream output = new MemoryStream(input.Length))
            {
                byte[] chunk = new byte[ChunkSize];
                int used = 0;
                for (int i = 0; i < input.Length; i++)
                {
                    if (used == ChunkSize)
                    {
                        output.Write(chunk, 0, used);
                        used = 0;
                    }
                    byte b = input[i];
                    if (b == spaceByte)
                    {
                        chunk[used++] = 0x20;
                    }
                    else if (b == escapeByte && i + 2 < input.Length)
                    {
                        chunk[used++] = HexPairToByte(input, i + 1);
                        i += 2;
                    }
                    else
                    {
                        chunk[used++] = b;
                    }
                }
                output.Write(chunk, 0, used);
                return output.ToArray();
            }
        }

        public static byte[] ByteToHexPair(byte b, byte[] digits)
        {
            return new byte[] { digits[b >> 4], digits[b & 0x0F] };
        }

        // Either case of digit is accepted. A byte that is no digit stands for its own value, so
        // only the bytes 0x00-0x0F pass as digits; anything larger makes the pair a '?'.
        public static byte HexPairToByte(byte[] b, int offset)
        {
            byte result = 0;
            for (int i = offset; i < offset + 2; i++)
            {
                result = (byte)(result << 4);
                int digit = b[i];
                if (digit >= '0' && digit <= '9')
                    digit -= 0x30;
                else if (digit >= 'A' && digit <= 'F')
                    digit -= 0x37;
                else if (digit >= 'a' && digit <= 'f')
                    digit -= 0x57;
                if (digit > 15)
                    return (byte)'?';
                result = (byte)(result + digit);
            }
            return result;
        }

        public static bool ContainsByte(byte[] set, byte b)
        {
            for (int i = 0; i < set.Length; i++)
            {
                if (set[i] == b)
                    return true;
            }
            return false;
        }

        public static bool IsSevenBitClean(string s)
        {
            return IsSevenBitClean(s, Encoding.UTF8);
        }

        public static bool IsSevenBitClean(string s, Encoding e)
        {
            return IsSevenBitClean(e.GetBytes(s));
        }

        // Printable ASCII only: control bytes, CR and LF included, are not clean.
        public static bool IsSevenBitClean(byte[] input)
        {
            for (int i = 0; i < input.Length; i++)
            {
                if (input[i] < 0x20 || input[i] > 0x7E)
                    return false;
            }
            return true;
        }
    }
}
