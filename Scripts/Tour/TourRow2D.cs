using VaravEngine;

// The 2D layer beside the 3D scene: a box falls onto a static ground while a second hangs from a
// fixed point on a hinge joint; both settle.
public class TourRow2D : MonoBehaviour
{
    static readonly Vector2 kPivot = new Vector2(100f, 5f);

    Rigidbody2D m_Falling;
    Rigidbody2D m_Hanging;
    int m_StillSteps;
    bool m_Settled;

    void Start()
    {
        GameObject ground = new GameObject("Ground 2D");
        ground.transform.position = new Vector3(100f, 0f, 0f);
        ground.AddComponent<BoxCollider2D>().size = new Vector2(20f, 1f);

        m_Falling = MakeBox("Falling 2D", new Vector3(98f, 4f, 0f));
        m_Hanging = MakeBox("Hanging 2D", new Vector3(102f, 5f, 0f));

        GameObject pivot = new GameObject("Pivot 2D");
        pivot.transform.position = new Vector3(kPivot.x, kPivot.y, 0f);
        Rigidbody2D fixedPoint = pivot.AddComponent<Rigidbody2D>();
        fixedPoint.isKinematic = true;
        HingeJoint2D hinge = m_Hanging.gameObject.AddComponent<HingeJoint2D>();
        hinge.connectedBody = fixedPoint;
        hinge.anchor = new Vector2(-2f, 0f);
        hinge.connectedAnchor = Vector2.Zero;
    }

    static Rigidbody2D MakeBox(string name, Vector3 position)
    {
        GameObject box = new GameObject(name);
        box.transform.position = position;
        box.AddComponent<BoxCollider2D>().size = new Vector2(1f, 1f);
        return box.AddComponent<Rigidbody2D>();
    }

    void FixedUpdate()
    {
        if (m_Settled || m_Falling == null)
            return;
        bool still = m_Falling.velocity.Magnitude < 0.01f && m_Falling.position.y < 1.2f;
        m_StillSteps = still ? m_StillSteps + 1 : 0;
        if (m_StillSteps >= 10)
        {
            m_Settled = true;
            float reach = (m_Hanging.position - kPivot).Magnitude;
            Debug.Log("Tour: the 2D box came to rest at height " + TourGuide.Format(m_Falling.position.y) +
                      " and the hinged one hangs " + TourGuide.Format(reach) + " from its pivot");
        }
    }
}
