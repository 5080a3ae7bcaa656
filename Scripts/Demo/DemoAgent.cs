using VaravEngine;

// The demo's navigation agent: it walks about 10 m across the scene's floor and says once, from
// Update, that it has come within its stopping distance.
public class DemoAgent : MonoBehaviour
{
    static readonly Vector3 kDestination = new Vector3(-6.5f, 0f, 7.5f);
    const float kStoppingDistance = 0.1f;

    NavMeshAgent m_Agent;
    bool m_Arrived;

    void Start()
    {
        m_Agent = GetComponent<NavMeshAgent>();
        if (m_Agent == null)
        {
            Debug.Log("DemoAgent found no agent");
            return;
        }
        m_Agent.stoppingDistance = kStoppingDistance;
        if (!m_Agent.SetDestination(kDestination))
            Debug.Log("DemoAgent found no way");
    }

    void Update()
    {
        // Until the request is served the remaining distance is that of no path at all.
        if (m_Agent == null || m_Arrived || m_Agent.pathPending || m_Agent.remainingDistance > kStoppingDistance)
            return;
        m_Arrived = true;
        Debug.Log("DemoAgent arrived");
    }
}
