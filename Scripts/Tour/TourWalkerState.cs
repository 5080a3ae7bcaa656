using VaravEngine;

// The walker's state over legacy networking: the level's network view on the walker observes this
// behaviour, so the tour, as the server, sends the walker's place to the far peer with every
// update, and tells it by RPC (buffered, so a late peer hears it too) that the walker reached its
// goal. On the far peer the states move its walker.
public class TourWalkerState : MonoBehaviour
{
    public const int kStatesToReport = 10;
    int m_States;
    bool m_StatesLogged;
    bool m_ArrivalHeard;

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        Vector3 position = transform.position;
        stream.Serialize(ref position);
        if (!stream.isReading)
            return;
        transform.position = position;
        m_States++;
        if (!m_StatesLogged && m_States >= kStatesToReport)
        {
            m_StatesLogged = true;
            Debug.Log("Tour: the far peer received " + m_States + " states of the walker");
            TourGuide.FarPeerHeard();
        }
    }

    // On the server: the walker is at its goal.
    public void SendArrival(Vector3 at)
    {
        if (Network.isServer)
            GetComponent<NetworkView>().RPC("WalkerArrived", RPCMode.OthersBuffered, at);
    }

    [RPC]
    void WalkerArrived(Vector3 at)
    {
        if (m_ArrivalHeard)
            return;
        m_ArrivalHeard = true;
        Debug.Log("Tour: the RPC arrived: the walker reached its goal at " + TourGuide.Format(at));
        TourGuide.FarPeerHeard();
    }

    public bool HeardAll
    {
        get { return m_StatesLogged && m_ArrivalHeard; }
    }
}
