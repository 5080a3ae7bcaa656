namespace qor.Zorva
{
    /// <summary>Message ids of the application, 1010001 and above. Ids without a name here are not used.</summary>
    public enum EUqamMessage
    {
        Message01 = 1010001,
        Message02 = 1010002,
        ConfigurationChanged = 1010003,
        Message04 = 1010004,
        UserName = 1010005,
        ConfigurationFile = 1010006,
        ConfigurationDigest = 1010007,
        Message08 = 1010008,
        Message09 = 1010009,
        Message10 = 1010010,
        Message11 = 1010011,
        Message12 = 1010012,
        Message13 = 1010013,
        FileUpload = 1010014,
        Message15 = 1010015,
        Message16 = 1010016,
        ConfigurationName = 1010017,
        Message18 = 1010018,
        Message19 = 1010019,
        KeepAlive = 1010021,
        Message22 = 1010022,
        Message23 = 1010023,
        Message24 = 1010024,
        Message25 = 1010025,
        Message28 = 1010028,
        Message29 = 1010029,
    }
}
