namespace qor
{
    /// <summary>The tag byte in front of every node of the binary form.</summary>
    public enum JSONValueTag : byte
    {
        ListTag = 1,
        ObjectTag = 2,
        TextTag = 3,
        IntegerTag = 4,
        DoubleTag = 5,
        BooleanTag = 6,
        FloatTag = 7,
    }
}
