namespace qor.Zorva
{
    /// <summary>
    /// Read access to one protocol frame, for everything above the session client. A frame is not
    /// changed after it has been handed over, so readers need no lock.
    /// </summary>
    public interface IFrame
    {
        /// <summary>The text form for logs; maxIndex is the last payload byte shown, -1 for all.</summary>
        string ToString(int maxIndex);
        byte GetCheckByte();
        bool IsCheckByteValid();
        bool HasInlineValue();
        /// <summary>The frame's own bytes, not a copy: exactly what goes on the wire.</summary>
        byte[] GetBuffer();
        int GetLength();
        int GetKind();
        int GetType();
        int GetId();
        int GetPayloadOffset();
        int GetPayloadLength();
        bool GetBool();
        char GetChar();
        byte GetByte();
        short GetInt16();
        ushort GetUInt16();
        int GetInt32();
        uint GetUInt32();
        long GetInt64();
        ulong GetUInt64();
        string GetValueString();
        float GetFloat();
        double GetDouble();
        object GetValue();
    }
}
