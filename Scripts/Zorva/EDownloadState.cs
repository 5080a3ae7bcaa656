namespace qor.Zorva
{
    public enum EDownloadState
    {
        NoError = 0,
        Failed = 2,
        FileError = 3,
    }
}
