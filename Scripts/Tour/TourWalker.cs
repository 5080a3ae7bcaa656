using VaravEngine;

// The walker: a humanoid on the level's agent that walks the navigation mesh to its goal, with the
// particle system and the legacy emitter kept at its feet. The agent's animator plays the figure's
// muscle clips: the level's controller walks, swinging legs and arms, while the agent's speed is
// above a tenth and stands idle again at the goal. A capsule is its torso, a ball its head.
public class TourWalker : MonoBehaviour
{
    public static readonly Vector3 kGoal = new Vector3(-1.5f, 0f, 1.5f);
    // An obstacle on the straight line from the walker's start to its goal, carving the mesh where
    // the navigation carves and steered round by the crowd where it does not.
    static readonly Vector3 kObstacleAt = new Vector3(-0.5f, 0f, 1.0f);
    const float kObstacleRadius = 0.3f;
    // The particle system to the walker's left, the legacy emitter to its right.
    static readonly Vector3 kSystemOffset = new Vector3(-0.9f, 0f, 0f);
    static readonly Vector3 kLegacyOffset = new Vector3(0.9f, 0f, 0f);

    NavMeshAgent m_Agent;
    Transform m_Particles;
    Transform m_Legacy;
    ParticleSystem m_System;
    ParticleEmitter m_Emitter;
    bool m_Arrived;
    bool m_ParticlesSeen;
    Animation m_Animation;
    Transform m_Body;
    bool m_Bobbed;
    float m_Closest = float.MaxValue;
    Animator m_Animator;
    Transform m_Head;
    bool m_Walked;
    bool m_StoodAgain;
    Transform m_Hips;
    Transform m_LeftFoot;
    Transform m_RightHand;
    // How far forward and back of the hips the left foot and the right hand went during the walk.
    float m_FootLeast = float.MaxValue, m_FootMost = float.MinValue;
    float m_HandLeast = float.MaxValue, m_HandMost = float.MinValue;
    public static float speed;
    // Once the walker stands at its goal: the crossing on the far side of the floor starts then.
    public static bool arrived;

    void Start()
    {
        GameObject body = GameObject.CreatePrimitive(PrimitiveType.Capsule);
        body.name = "Walker Body";
        // The agent moves the walker; a collider of its own would push the body it walks past.
        Destroy(body.GetComponent<Collider>());
        body.transform.parent = transform;
        body.transform.localPosition = new Vector3(0f, kTorsoHeight, 0f);
        body.transform.localScale = new Vector3(0.55f, 0.4f, 0.4f);
        m_Body = body.transform;
        AddStep();
        AddHead();

        GameObject obstacle = GameObject.CreatePrimitive(PrimitiveType.Cylinder);
        obstacle.name = "Obstacle";
        Destroy(obstacle.GetComponent<Collider>());
        obstacle.transform.position = kObstacleAt + new Vector3(0f, 0.5f, 0f);
        obstacle.transform.localScale = new Vector3(2f * kObstacleRadius, 0.5f, 2f * kObstacleRadius);
        NavMeshObstacle carver = obstacle.AddComponent<NavMeshObstacle>();
        carver.radius = 0.5f;
        carver.height = 1f;
        carver.carving = true;

        m_Agent = GetComponent<NavMeshAgent>();
        if (m_Agent == null || !m_Agent.SetDestination(kGoal))
            Debug.Log("Tour: the walker has no path to its goal");

        GameObject system = GameObject.Find("Particle System");
        GameObject legacy = GameObject.Find("Legacy Particles");
        if (system != null)
        {
            m_Particles = system.transform;
            m_System = system.GetComponent<ParticleSystem>();
        }
        if (system != null)
            Tint(system);
        if (legacy != null)
        {
            Tint(legacy);
            m_Legacy = legacy.transform;
            m_Emitter = legacy.GetComponent<ParticleEmitter>();
        }
    }

    // Where the torso stands over the walker's feet, between the figure's hips and shoulders.
    const float kTorsoHeight = 1.6f;

    // The walker's step, a clip made from script: the torso bobs 10 cm up and back every half second.
    void AddStep()
    {
        AnimationClip step = new AnimationClip();
        step.SetCurve("Walker Body", typeof(Transform), "localPosition.y",
                      new AnimationCurve(new Keyframe(0f, kTorsoHeight), new Keyframe(0.25f, kTorsoHeight + 0.1f),
                                         new Keyframe(0.5f, kTorsoHeight)));
        step.wrapMode = WrapMode.Loop;
        m_Animation = gameObject.AddComponent<Animation>();
        m_Animation.AddClip(step, "Step");
        m_Animation.Play("Step");
    }

    // A yellow ball on the humanoid's head bone.
    void AddHead()
    {
        m_Animator = GetComponent<Animator>();
        if (m_Animator == null || !m_Animator.isHuman)
        {
            Debug.Log("Tour: no humanoid animator on the walker");
            m_Animator = null;
            return;
        }
        m_Head = m_Animator.GetBoneTransform(HumanBodyBones.Head);
        m_Hips = m_Animator.GetBoneTransform(HumanBodyBones.Hips);
        m_LeftFoot = m_Animator.GetBoneTransform(HumanBodyBones.LeftFoot);
        m_RightHand = m_Animator.GetBoneTransform(HumanBodyBones.RightHand);
        if (m_Head == null || m_Head.name != "Walker Head" || m_Hips == null || m_LeftFoot == null || m_RightHand == null)
        {
            Debug.Log("Tour: no head, hips, left foot or right hand on the walker's humanoid");
            m_Animator = null;
            return;
        }
        GameObject ball = GameObject.CreatePrimitive(PrimitiveType.Sphere);
        ball.name = "Walker Head Ball";
        Destroy(ball.GetComponent<Collider>());
        ball.transform.parent = m_Head;
        ball.transform.localPosition = new Vector3(0f, 0f, 0f);
        ball.transform.localScale = new Vector3(0.6f, 0.6f, 0.6f);
        ball.GetComponent<Renderer>().material.SetColor("_Color", new Color(1f, 0.85f, 0.1f, 1f));
    }

    void Update()
    {
        if (m_Animator != null && m_Agent != null)
            m_Animator.SetFloat("Speed", m_Agent.velocity.Magnitude);
    }

    // The muscle clips move the limbs about the hips, which the transforms show: the foot and the
    // hand, seen from the hips, go forward and back.
    void TrackSwing()
    {
        float foot = m_Hips.InverseTransformPoint(m_LeftFoot.position).z;
        float hand = m_Hips.InverseTransformPoint(m_RightHand.position).z;
        m_FootLeast = Mathf.Min(m_FootLeast, foot);
        m_FootMost = Mathf.Max(m_FootMost, foot);
        m_HandLeast = Mathf.Min(m_HandLeast, hand);
        m_HandMost = Mathf.Max(m_HandMost, hand);
    }

    // Orange, so that the sparks show against the pale terrain.
    static void Tint(GameObject emitter)
    {
        Renderer renderer = emitter.GetComponent<Renderer>();
        if (renderer != null)
            renderer.material.SetColor("_Color", new Color(1f, 0.45f, 0.05f, 1f));
    }

    void LateUpdate()
    {
        Vector3 feet = transform.position;
        if (m_Particles != null)
            m_Particles.position = feet + kSystemOffset;
        if (m_Legacy != null)
            m_Legacy.position = feet + kLegacyOffset;
        if (!m_Bobbed && m_Body != null && m_Body.localPosition.y > kTorsoHeight + 0.05f)
        {
            m_Bobbed = true;
            Debug.Log("Tour: the walker's step clip lifts its body");
        }
        if (m_Agent == null)
            return;
        speed = m_Agent.velocity.Magnitude;
        Vector3 fromObstacle = feet - kObstacleAt;
        fromObstacle.y = 0f;
        m_Closest = Mathf.Min(m_Closest, fromObstacle.Magnitude);
        if (!m_Arrived && !m_Agent.pathPending && m_Agent.hasPath == false &&
            (feet - kGoal).Magnitude < 0.2f)
        {
            m_Arrived = true;
            arrived = true;
            Debug.Log("Tour: the walker arrived at its goal " + TourGuide.Format(feet) + ", keeping " +
                      TourGuide.Format(m_Closest) + " from the obstacle's centre");
            TourWalkerState state = GetComponent<TourWalkerState>();
            if (state != null)
                state.SendArrival(feet);
        }
        if (!m_ParticlesSeen && m_System != null && m_Emitter != null && m_System.particleCount > 0 &&
            m_Emitter.particleCount > 0)
        {
            m_ParticlesSeen = true;
            Debug.Log("Tour: the particles play at the walker's feet");
        }
        if (m_Animator != null && m_Head != null)
        {
            AnimatorStateInfo state = m_Animator.GetCurrentAnimatorStateInfo(0);
            if (!m_Walked && state.IsName("Walk"))
            {
                m_Walked = true;
                Debug.Log("Tour: the walker's animator went from Idle to Walk at speed " + TourGuide.Format(speed));
            }
            else if (m_Walked && !m_StoodAgain && m_Arrived && state.IsName("Idle"))
            {
                m_StoodAgain = true;
                Debug.Log("Tour: the walker's animator stands idle at its goal, its head " +
                          TourGuide.Format(transform.InverseTransformPoint(m_Head.position).y) + " up");
                Debug.Log("Tour: over its walk the walker's humanoid swung its left foot " + TourGuide.Format(m_FootMost - m_FootLeast) +
                          " m and its right hand " + TourGuide.Format(m_HandMost - m_HandLeast) + " m forward and back about its hips");
            }
            if (state.IsName("Walk"))
                TrackSwing();
        }
        if (m_Arrived)
        {
            if (m_Body != null)
                TourGuide.LogOnScreen("walker", m_Body.position);
            if (m_Head != null)
                TourGuide.LogOnScreen("walker-head", m_Head.position);
            // The level's staff stands on the walker's back, skinned up to the head: this high
            // only while the animator holds the head up.
            TourGuide.LogOnScreen("walker-staff", transform.TransformPoint(new Vector3(0f, 1.8f, -0.7f)));
            TourGuide.LogOnScreen("particle-system", feet + kSystemOffset);
            TourGuide.LogOnScreen("legacy-particles", feet + kLegacyOffset);
        }
    }
}
