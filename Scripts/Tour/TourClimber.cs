using VaravEngine;

// A character controller walking up a ramp of 20 degrees beside the walk, with gravity of its own.
public class TourClimber : MonoBehaviour
{
    const float kSpeed = 1.5f;
    CharacterController m_Controller;
    float m_Fall;
    float m_StartHeight;
    bool m_Climbed;

    void Start()
    {
        GameObject ramp = GameObject.CreatePrimitive(PrimitiveType.Cube);
        ramp.name = "Ramp";
        ramp.transform.position = new Vector3(6f, 0.5f, -1f);
        ramp.transform.rotation = Quaternion.Euler(0f, 0f, 20f);
        ramp.transform.localScale = new Vector3(6f, 0.2f, 2f);

        transform.position = new Vector3(2.5f, 1f, -1f);
        m_Controller = gameObject.AddComponent<CharacterController>();
        m_StartHeight = transform.position.y;
    }

    void Update()
    {
        if (m_Controller == null)
            return;
        m_Fall = m_Controller.isGrounded ? 0f : m_Fall - 9.81f * Time.deltaTime;
        m_Controller.Move(new Vector3(kSpeed, m_Fall, 0f) * Time.deltaTime);
        if (!m_Climbed && transform.position.y > m_StartHeight + 0.75f)
        {
            m_Climbed = true;
            Debug.Log("Tour: the character controller climbed the slope to " + TourGuide.Format(transform.position));
        }
    }
}
