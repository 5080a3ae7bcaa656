using System;

/// <summary>
/// The failure that the home client raises when a caller needs a number with it: 2 for a connection,
/// download or loading failure, 3 for a download piece that could not be written, 11 for an operation
/// the client does not support.
/// </summary>
[Serializable]
public class qorZorvaException : Exception
{
    public qorZorvaException(int code, string message)
        : base(message)
    {
        Code = code;
    }

    public int Code { get; private set; }
}
