using System;
using System.Runtime.InteropServices;
using System.Text;

namespace qor.Zorva
{
    /// <summary>
    /// One protocol frame held as the exact bytes that go on the wire: a 9-byte header (kind, value
    /// type, 20-bit id, a value-or-length field and an XOR check byte), then the payload of the
    /// payload types. Every operation that changes header bytes 0-7 recomputes the check byte, so a
    /// frame built through the setters is always valid.
    /// </summary>
    public class WireFrame : IFrame
    {
        public const int HeaderSize = 9;

        /// <summary>
        /// The largest payload a received header may announce. The length comes from the network and
        /// is allocated at once, so it is bounded well below what a connection could exhaust.
        /// </summary>
        public const int MaxPayloadLength = 16 * 1024 * 1024;

        /// <summary>ParseHeader results.</summary>
        public const int HeaderParsed = 0;
        public const int HeaderWrongSize = 1;
        public const int HeaderBadCheckByte = 2;
        public const int HeaderPayloadTooLong = 3;

        const int MaxId = 1048575;
        const int LastInlineType = 10;
        const int FirstTransportId = 1000000;
        const int FirstApplicationId = 1010000;

        // Removed from decoded texts: the terminating zero byte and any stray one inside.
        const string StrippedText = "\0";
        const string NoValueText = "(no value)";
        const string ByteFormat = "X2";
        const string TextOpen = "{";
        const string ValidMarker = "valid";
        const string InvalidMarker = "CORRUPT";
        const string Separator = " ";
        const string HeadClose = "} ";
        const string NamedIdOpen = "<";
        const string PlainIdOpen = "#";
        const string IdClose = "> ";
        const string PlainIdClose = " ";
        const string LengthLabel = "length ";
        const string LengthClose = " ";
        const string CheckFormat = "check {0:X2} [";
        const string CutOffMark = "...";
        const string TextClose = "]";

        byte[] buffer;

        public WireFrame()
        {
            buffer = new byte[HeaderSize];
        }

        public override string ToString()
        {
            return ToString(-1);
        }

        public void Reset()
        {
            if (buffer.Length == HeaderSize)
                Array.Clear(buffer, 0, HeaderSize);
            else
                buffer = new byte[HeaderSize];
        }

        // ---- header fields ----------------------------------------------------------------------

        public byte GetCheckByte()
        {
            return buffer[8];
        }

        public bool IsCheckByteValid()
        {
            return buffer[8] == ComputeCheckByte(buffer);
        }

        public bool HasInlineValue()
        {
            return IsInlineType(GetType());
        }

        public byte[] GetBuffer()
        {
            return buffer;
        }

        public int GetLength()
        {
            return buffer.Length;
        }

        public int GetKind()
        {
            return MakeKind(buffer[0]);
        }

        // Hides Object.GetType on purpose: on a frame the value type is what callers mean;
        // ((object)frame).GetType() still gives the class.
        public new int GetType()
        {
            return MakeType(buffer[0], buffer[1]);
        }

        public int GetId()
        {
            return MakeId(buffer[1], buffer[2], buffer[3]);
        }

        public bool HasId(int id)
        {
            return GetId() == id;
        }

        public bool HasKind(int kind)
        {
            return GetKind() == kind;
        }

        public void SetKind(int kind)
        {
            buffer[0] = (byte)((buffer[0] & 0xF0) | (kind & 15));
            UpdateCheckByte();
        }

        public void SetType(int type)
        {
            buffer[0] = (byte)((buffer[0] & 0x0F) | ((type & 15) << 4));
            buffer[1] = (byte)((buffer[1] & 0xF0) | ((type >> 4) & 15));
            UpdateCheckByte();
        }

        public void SetId(int id)
        {
            buffer[1] = (byte)((buffer[1] & 0x0F) | ((id & 15) << 4));
            buffer[2] = (byte)(id >> 4);
            buffer[3] = (byte)(id >> 12);
            UpdateCheckByte();
        }

        public void SetId(ETransportMessage id)
        {
            SetId((int)id);
        }

        public int GetPayloadOffset()
        {
            return buffer.Length > HeaderSize ? HeaderSize : 4;
        }

        public int GetPayloadLength()
        {
            return buffer.Length > HeaderSize ? (int)MakeLength(buffer[4], buffer[5], buffer[6], buffer[7]) : 4;
        }

        // ---- typed getters: they read where the value would be, whatever the value type ---------

        public bool GetBool()
        {
            return buffer[4] != 0;
        }

        public char GetChar()
        {
            return (char)buffer[4];
        }

        public byte GetByte()
        {
            return buffer[4];
        }

        public short GetInt16()
        {
            return (short)ReadUInt16(GetPayloadOffset());
        }

        public ushort GetUInt16()
        {
            return ReadUInt16(GetPayloadOffset());
        }

        public int GetInt32()
        {
            return (int)ReadUInt32(GetPayloadOffset());
        }

        public uint GetUInt32()
        {
            return ReadUInt32(GetPayloadOffset());
        }

        public long GetInt64()
        {
            return GetInt32();
        }

        public ulong GetUInt64()
        {
            return GetUInt32();
        }

        public float GetFloat()
        {
            var bits = new FloatBits();
            bits.Int = ReadUInt32(GetPayloadOffset());
            return bits.Float;
        }

        public double GetDouble()
        {
            if (GetType() != (int)EFrameType.Double)
                return 0.0;
            var bits = new DoubleBits();
            bits.Long = ReadUInt32(HeaderSize) | ((ulong)ReadUInt32(HeaderSize + 4) << 32);
            return bits.Double;
        }

        /// <summary>For a byte payload, its consecutive 32-bit numbers; a remainder is ignored.</summary>
        public uint[] GetInt32Array()
        {
            if (GetType() != (int)EFrameType.Bytes)
                return null;
            int offset = GetPayloadOffset();
            var values = new uint[GetPayloadLength() / 4];
            for (int i = 0; i < values.Length; i++)
                values[i] = ReadUInt32(offset + 4 * i);
            return values;
        }

        public string GetValueString()
        {
            switch (GetType())
            {
                case (int)EFrameType.Bool: return GetBool() ? bool.TrueString : bool.FalseString;
                case (int)EFrameType.Char: return GetChar().ToString();
                case (int)EFrameType.Byte: return GetByte().ToString(Invariant);
                case (int)EFrameType.Int16: return GetInt16().ToString(Invariant);
                case (int)EFrameType.UInt16: return GetUInt16().ToString(Invariant);
                case (int)EFrameType.Int32: return GetInt32().ToString(Invariant);
                case (int)EFrameType.UInt32: return GetUInt32().ToString(Invariant);
                case (int)EFrameType.Int64: return GetInt64().ToString(Invariant);
                case (int)EFrameType.UInt64: return GetUInt64().ToString(Invariant);
                case (int)EFrameType.Float: return GetFloat().ToString("R", Invariant);
                case (int)EFrameType.Double: return GetDouble().ToString("R", Invariant);
                case (int)EFrameType.String:
                    return DecodeText(buffer.Length - HeaderSize);
                case (int)EFrameType.Bytes:
                {
                    int offset = GetPayloadOffset();
                    int length = GetPayloadLength();
                    var text = new StringBuilder(2 * length);
                    for (int i = 0; i < length; i++)
                        text.Append(buffer[offset + i].ToString(ByteFormat, Invariant));
                    return text.ToString();
                }
                default:
                    return NoValueText;
            }
        }

        public object GetValue()
        {
            switch (GetType())
            {
                case (int)EFrameType.Bool: return GetBool();
                case (int)EFrameType.Char: return GetChar();
                case (int)EFrameType.Byte: return GetByte();
                case (int)EFrameType.Int16: return GetInt16();
                case (int)EFrameType.UInt16: return GetUInt16();
                case (int)EFrameType.Int32: return GetInt32();
                case (int)EFrameType.UInt32: return GetUInt32();
                case (int)EFrameType.Int64: return GetInt64();
                case (int)EFrameType.UInt64: return GetUInt64();
                case (int)EFrameType.Float: return GetFloat();
                case (int)EFrameType.Double: return GetDouble();
                case (int)EFrameType.String:
                    // The last payload byte is the terminator; a header-only text frame is empty.
                    return DecodeText(Math.Max(0, buffer.Length - HeaderSize - 1));
                case (int)EFrameType.Bytes:
                {
                    var copy = new byte[GetPayloadLength()];
                    Buffer.BlockCopy(buffer, GetPayloadOffset(), copy, 0, copy.Length);
                    return copy;
                }
                default:
                    return null;
            }
        }

        // ---- typed setters: each sets the value type and the value, keeping kind and id ----------

        public void SetBool(bool value)
        {
            SetInline(EFrameType.Bool, value ? 1u : 0u);
        }

        public void SetChar(char value)
        {
            SetInline(EFrameType.Char, (uint)(value & 0xFF));
        }

        public void SetByte(byte value)
        {
            SetInline(EFrameType.Byte, value);
        }

        public void SetInt16(short value)
        {
            SetInline(EFrameType.Int16, (ushort)value);
        }

        public void SetUInt16(ushort value)
        {
            SetInline(EFrameType.UInt16, value);
        }

        public void SetInt32(int value)
        {
            SetInline(EFrameType.Int32, (uint)value);
        }

        public void SetUInt32(uint value)
        {
            SetInline(EFrameType.UInt32, value);
        }

        public void SetInt64(long value)
        {
            SetInline(EFrameType.Int64, (uint)value);
        }

        public void SetUInt64(ulong value)
        {
            SetInline(EFrameType.UInt64, (uint)value);
        }

        public void SetFloat(float value)
        {
            var bits = new FloatBits();
            bits.Float = value;
            SetInline(EFrameType.Float, bits.Int);
        }

        public void SetDouble(double value)
        {
            ResizeKeepingHeader(HeaderSize + 8);
            SetTypeBits((int)EFrameType.Double);
            var bits = new DoubleBits();
            bits.Double = value;
            WriteUInt32(HeaderSize, (uint)bits.Long);
            WriteUInt32(HeaderSize + 4, (uint)(bits.Long >> 32));
            UpdateCheckByte();
        }

        /// <summary>The UTF-8 bytes of the text and one zero byte as the payload.</summary>
        public void SetString(string text)
        {
            if (text == null)
                text = string.Empty;
            Encoding encoding = qorAppContext.Encoding;
            int count = encoding.GetByteCount(text);
            ResizeKeepingHeader(HeaderSize + count + 1);
            SetTypeBits((int)EFrameType.String);
            encoding.GetBytes(text, 0, text.Length, buffer, HeaderSize);
            buffer[HeaderSize + count] = 0;
            UpdateCheckByte();
        }

        public void SetBytes(byte[] data)
        {
            int count = data == null ? 0 : data.Length;
            ResizeKeepingHeader(HeaderSize + count);
            SetTypeBits((int)EFrameType.Bytes);
            if (count > 0)
                Buffer.BlockCopy(data, 0, buffer, HeaderSize, count);
            else
                // A header-only frame keeps its old inline value otherwise, which a receiver would
                // take for a payload length and then wait for bytes that never come.
                WriteUInt32(4, 0);
            UpdateCheckByte();
        }

        /// <summary>
        /// Sets a value of the frame's current value type: 0 on success, -1 when there is no value or
        /// the current type takes none. A value of another primitive type raises a cast error.
        /// </summary>
        public int SetValue(object value)
        {
            if (value == null)
                return -1;
            switch (GetType())
            {
                case (int)EFrameType.Bool: SetBool((bool)value); break;
                case (int)EFrameType.Char: SetChar((char)value); break;
                case (int)EFrameType.Byte: SetByte((byte)value); break;
                case (int)EFrameType.Int16: SetInt16((short)value); break;
                case (int)EFrameType.UInt16: SetUInt16((ushort)value); break;
                case (int)EFrameType.Int32: SetInt32((int)value); break;
                case (int)EFrameType.UInt32: SetUInt32((uint)value); break;
                case (int)EFrameType.Int64: SetInt64((long)value); break;
                case (int)EFrameType.UInt64: SetUInt64((ulong)value); break;
                case (int)EFrameType.Float: SetFloat((float)value); break;
                case (int)EFrameType.Double: SetDouble((double)value); break;
                case (int)EFrameType.String: SetString(value.ToString()); break;
                case (int)EFrameType.Bytes: SetBytes(qorFileUtility.ToBytes(value)); break;
                default: return -1;
            }
            return 0;
        }

        // ---- receiving ----------------------------------------------------------------------------

        /// <summary>
        /// Takes the 9 received header bytes. 0: parsed, and for a payload type the buffer is sized to
        /// receive the payload after the header; 1: not 9 bytes; 2: bad check byte; 3: the announced
        /// payload is longer than <see cref="MaxPayloadLength"/>. On 2 and 3 the frame holds the
        /// copied header.
        /// </summary>
        public int ParseHeader(byte[] header)
        {
            if (header == null || header.Length != HeaderSize)
                return HeaderWrongSize;
            // The buffer is sized once: a payload frame gets its final length straight away, with the
            // header in front and the payload zeroed, ready to receive.
            int size = HeaderSize;
            int result = HeaderParsed;
            if (header[8] != ComputeCheckByte(header))
            {
                result = HeaderBadCheckByte;
            }
            else if (!IsInlineType(MakeType(header[0], header[1])))
            {
                uint n = MakeLength(header[4], header[5], header[6], header[7]);
                if (n > MaxPayloadLength)
                    result = HeaderPayloadTooLong;
                else
                    size += (int)n;
            }
            buffer = new byte[size];
            Buffer.BlockCopy(header, 0, buffer, 0, HeaderSize);
            return result;
        }

        // ---- buffer management --------------------------------------------------------------------

        public void Allocate(int size)
        {
            if (size == buffer.Length)
            {
                Array.Clear(buffer, 0, buffer.Length);
                return;
            }
            if (size < HeaderSize)
                size = HeaderSize;
            buffer = new byte[size];
            if (size > HeaderSize)
            {
                WriteUInt32(4, (uint)(size - HeaderSize));
                UpdateCheckByte();
            }
        }

        public void ResizeKeepingHeader(int size)
        {
            if (size == buffer.Length)
                return;
            byte b0 = buffer[0], b1 = buffer[1], b2 = buffer[2], b3 = buffer[3];
            Allocate(size);
            buffer[0] = b0;
            buffer[1] = b1;
            buffer[2] = b2;
            buffer[3] = b3;
            UpdateCheckByte();
        }

        // ---- text form ----------------------------------------------------------------------------

        public string ToString(int maxIndex)
        {
            int type = GetType();
            int id = GetId();
            var text = new StringBuilder(64);
            text.Append(TextOpen).Append(IsCheckByteValid() ? ValidMarker : InvalidMarker)
                .Append(Separator).Append(((EFrameKind)GetKind()).ToString())
                .Append(Separator).Append(((EFrameType)type).ToString()).Append(HeadClose);
            if (id > FirstTransportId && id < FirstApplicationId)
                text.Append(NamedIdOpen).Append(((ETransportMessage)id).ToString()).Append(IdClose);
            else if (id > FirstApplicationId)
                text.Append(NamedIdOpen).Append(((EUqamMessage)id).ToString()).Append(IdClose);
            else
                text.Append(PlainIdOpen).Append(id.ToString(Invariant)).Append(PlainIdClose);
            int length = GetPayloadLength();
            text.Append(LengthLabel).Append(length.ToString(Invariant)).Append(LengthClose);
            text.AppendFormat(Invariant, CheckFormat, GetCheckByte());
            if (type == (int)EFrameType.Bytes)
            {
                int offset = GetPayloadOffset();
                // A log line must not fail, even for a frame whose payload is still being received.
                int shown = Math.Min(length, buffer.Length - offset);
                for (int i = 0; i < shown; i++)
                {
                    text.Append(buffer[offset + i].ToString(ByteFormat, Invariant));
                    if (i == maxIndex)
                    {
                        text.Append(CutOffMark);
                        break;
                    }
                }
            }
            else if (type != (int)EFrameType.Double || buffer.Length >= HeaderSize + 8)
            {
                object value = GetValue();
                if (value != null)
                    text.Append(Convert.ToString(value, Invariant));
            }
            return text.Append(TextClose).ToString();
        }

        // ---- static helpers -----------------------------------------------------------------------

        public static byte ComputeCheckByte(byte[] buffer)
        {
            return (byte)(buffer[0] ^ buffer[1] ^ buffer[2] ^ buffer[3] ^ buffer[4] ^ buffer[5] ^ buffer[6] ^ buffer[7]);
        }

        public static int MakeKind(byte byte0)
        {
            return byte0 & 15;
        }

        public static int MakeType(byte byte0, byte byte1)
        {
            return (byte0 >> 4) | ((byte1 & 15) << 4);
        }

        public static int MakeId(byte byte1, byte byte2, byte byte3)
        {
            return ((byte1 >> 4) | (byte2 << 4) | (byte3 << 12)) & MaxId;
        }

        public static uint MakeLength(byte byte4, byte byte5, byte byte6, byte byte7)
        {
            return qorUtility.MakeUInt32(qorUtility.MakeUInt16(byte4, byte5), qorUtility.MakeUInt16(byte6, byte7));
        }

        public static bool IsInlineType(int type)
        {
            return type >= 0 && type <= LastInlineType;
        }

        // ---- private ------------------------------------------------------------------------------

        static readonly IFormatProvider Invariant = System.Globalization.CultureInfo.InvariantCulture;

        void SetInline(EFrameType type, uint value)
        {
            ResizeKeepingHeader(HeaderSize);
            SetTypeBits((int)type);
            WriteUInt32(4, value);
            UpdateCheckByte();
        }

        void SetTypeBits(int type)
        {
            buffer[0] = (byte)((buffer[0] & 0x0F) | ((type & 15) << 4));
            buffer[1] = (byte)((buffer[1] & 0xF0) | ((type >> 4) & 15));
        }

        void UpdateCheckByte()
        {
            buffer[8] = ComputeCheckByte(buffer);
        }

        string DecodeText(int count)
        {
            return qorAppContext.Encoding.GetString(buffer, HeaderSize, count).Replace(StrippedText, string.Empty);
        }

        ushort ReadUInt16(int offset)
        {
            return qorUtility.MakeUInt16(buffer[offset], buffer[offset + 1]);
        }

        uint ReadUInt32(int offset)
        {
            return qorUtility.MakeUInt32(ReadUInt16(offset), ReadUInt16(offset + 2));
        }

        void WriteUInt32(int offset, uint value)
        {
            buffer[offset] = (byte)value;
            buffer[offset + 1] = (byte)(value >> 8);
            buffer[offset + 2] = (byte)(value >> 16);
            buffer[offset + 3] = (byte)(value >> 24);
        }

        [StructLayout(LayoutKind.Explicit)]
        struct FloatBits
        {
            [FieldOffset(0)] public float Float;
            [FieldOffset(0)] public uint Int;
        }

        [StructLayout(LayoutKind.Explicit)]
        struct DoubleBits
        {
            [FieldOffset(0)] public double Double;
            [FieldOffset(0)] public ulong Long;
        }
    }
}
