namespace qor.Zorva
{
    /// <summary>The value type of a frame. 0 to 10 travel inside the header, the rest in a payload.</summary>
    public enum EFrameType
    {
        None = 0,
        Bool = 1,
        Char = 2,
        Byte = 3,
        Int16 = 4,
        UInt16 = 5,
        Int32 = 6,
        UInt32 = 7,
        Int64 = 8,
        UInt64 = 9,
        Float = 10,
        Double = 11,
        String = 12,
        Bytes = 13,
    }
}
