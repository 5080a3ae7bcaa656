namespace VaravEngine
{
    // What a server start or a connect call answers, and the codes "OnFailedToConnect" hands on.
    public enum NetworkConnectionError
    {
        NoError = 0,
        // The peer, or its link to the facilitator or the proxy, could not start.
        StartFailed = -2,
        // The connect call was refused: wrong parameters or too many connections.
        ConnectRefused = -3,
        EmptyHostList = -4,
        // None of the listed hosts answered in time.
        NoPingAnswer = -5,
        ConnectionFailed = 15,
        AlreadyConnected = 16,
        NoFreeConnections = 18,
        PublicKeyMismatch = 21,
        Banned = 22,
        InvalidPassword = 23,
        NatTargetNotConnected = 69,
        NatTargetConnectionLost = 71,
        NatPunchthroughFailed = 73
    }
}
