using VaravEngine;

// A second agent on the floor meets a rigid body coming head on: a ball that rolls on no ground
// (no gravity) at a metre a second, with a navigation obstacle on it that does not carve. The
// physics step moves the body, and its velocity reaches the crowd through the obstacle, which the
// agent's avoidance reads to give way early. It starts once the walker has arrived, on the far
// side of the floor, so the walker's own walk is as it was; nothing of it is drawn.
public class TourCrossing : MonoBehaviour
{
    static readonly Vector3 kAgentStart = new Vector3(1.2f, 0f, -1.5f);
    static readonly Vector3 kAgentGoal = new Vector3(1.2f, 0f, 1.5f);
    static readonly Vector3 kBodyStart = new Vector3(1.2f, 0.5f, 3.0f);
    static readonly Vector3 kBodyVelocity = new Vector3(0f, 0f, -1f);
    const float kBodyRadius = 0.3f;
    const float kAgentRadius = 0.25f;

    NavMeshAgent m_Agent;
    Rigidbody m_Body;
    NavMeshObstacle m_Obstacle;
    bool m_Started;
    bool m_Done;
    float m_Closest = float.MaxValue;
    // The largest gap between the velocity the crowd holds for the obstacle and the body's own,
    // and the fastest the crowd saw it move.
    float m_VelocityGap;
    float m_SeenSpeed;
    float m_StartTime;
    // How far apart they were when the agent first stepped off its straight line.
    float m_SteppedAsideAt = -1f;

    void Update()
    {
        if (!m_Started)
        {
            if (TourWalker.arrived)
                Begin();
            return;
        }
        if (m_Done || m_Agent == null || m_Body == null)
            return;
        Vector3 between = m_Agent.transform.position - m_Body.transform.position;
        between.y = 0f;
        m_Closest = Mathf.Min(m_Closest, between.Magnitude);
        if (m_SteppedAsideAt < 0f && Mathf.Abs(m_Agent.transform.position.x - kAgentStart.x) > 0.05f)
            m_SteppedAsideAt = between.Magnitude;
        Vector3 seen = m_Obstacle.velocity;
        m_SeenSpeed = Mathf.Max(m_SeenSpeed, seen.Magnitude);
        m_VelocityGap = Mathf.Max(m_VelocityGap, (seen - m_Body.velocity).Magnitude);
        bool arrived = !m_Agent.pathPending && !m_Agent.hasPath && (m_Agent.transform.position - kAgentGoal).Magnitude < 0.3f;
        if (arrived || Time.time - m_StartTime > 5f)
        {
            m_Done = true;
            Debug.Log("Tour: the crossing agent " + (arrived ? "reached its goal" : "is still on its way") + ", keeping " +
                      TourGuide.Format(m_Closest) + " from the rolling body and stepping aside " + TourGuide.Format(m_SteppedAsideAt) + " from it; the crowd saw it move at " +
                      TourGuide.Format(m_SeenSpeed) + " m/s, within " + TourGuide.Format(m_VelocityGap) + " of its own velocity");
        }
    }

    void Begin()
    {
        m_Started = true;
        m_StartTime = Time.time;
        GameObject agent = new GameObject("Tour Crossing Agent");
        agent.transform.position = kAgentStart;
        m_Agent = agent.AddComponent<NavMeshAgent>();
        m_Agent.radius = kAgentRadius;
        m_Agent.speed = 1.5f;
        GameObject body = new GameObject("Tour Crossing Body");
        body.transform.position = kBodyStart;
        body.AddComponent<SphereCollider>().radius = kBodyRadius;
        m_Body = body.AddComponent<Rigidbody>();
        m_Body.useGravity = false;
        m_Body.velocity = kBodyVelocity;
        m_Obstacle = body.AddComponent<NavMeshObstacle>();
        m_Obstacle.radius = kBodyRadius;
        m_Obstacle.height = 1f;
        if (!m_Agent.SetDestination(kAgentGoal))
            Debug.Log("Tour: the crossing agent has no path to its goal");
    }
}
