namespace VaravEngine
{
    // Who receives a remote procedure call: the two low bits name the receivers, 4 keeps the call
    // for players that connect later.
    public enum RPCMode
    {
        Server = 0,
        Others = 1,
        OthersBuffered = 5,
        All = 2,
        AllBuffered = 6
    }
}
