namespace qor.Zorva
{
    /// <summary>Read access to one connection to the server, for its owner and for log texts.</summary>
    public interface ITcpClient
    {
        TcpClient.EType ConnectionType { get; }
        string UserName { get; }
        string Password { get; }
        string Host { get; }
        ushort Port { get; }
        TcpClient.EState State { get; }
        uint ConnectionNumber { get; }
        string LocalAddress { get; }
        ushort LocalPort { get; }
        string RemoteAddress { get; }
        ushort RemotePort { get; }

        TcpClient.StateChangedHandler StateChanged { get; set; }
        TcpClient.FrameReceivedHandler FrameReceived { get; set; }
        TcpClient.IoErrorHandler IoError { get; set; }
    }
}
