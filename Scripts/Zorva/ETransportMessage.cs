namespace qor.Zorva
{
    /// <summary>Message ids of the transport, 1000001 to 1009999.</summary>
    public enum ETransportMessage
    {
        DownstreamHello = 1000001,
        UpstreamHello = 1000002,
        BindDownstream = 1000003,
    }
}
