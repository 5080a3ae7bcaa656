namespace VaravEngine
{
    // What this peer runs as.
    public enum NetworkPeerRole
    {
        None = 0,
        Server = 1,
        Client = 2
    }
}
