using VaravEngine;

// Makes a primitive cube in front of the main camera, sweeps unused assets at once, and takes a
// screenshot a few frames later: the cube's mesh and material must come from the built-in
// resources and survive the sweep. Its collider answers a ray from the camera's place, which the
// physics module's classes and calls registered in the player make possible.
public class PrimitiveCubeShot : MonoBehaviour
{
    int m_Frame;
    GameObject m_Cube;

    void Start()
    {
        m_Cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
        m_Cube.transform.position = new Vector3(0f, 0f, 3f);
        Resources.UnloadUnusedAssets();
    }

    void Update()
    {
        m_Frame++;
        if (m_Frame == 2)
        {
            RaycastHit hit;
            bool struck = Physics.Raycast(new Vector3(0f, 0f, 0f), new Vector3(0f, 0f, 1f), out hit);
            Debug.Log(struck && hit.collider == m_Cube.collider ? "ray hit the cube" : "ray missed the cube");
        }
        if (m_Frame == 3)
            Application.CaptureScreenshot("cube.png");
    }
}
