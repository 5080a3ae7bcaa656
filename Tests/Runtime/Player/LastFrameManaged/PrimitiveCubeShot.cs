using VaravEngine;

// Makes a primitive cube in front of the main camera, sweeps unused assets at once, and takes a
// screenshot a few frames later: the cube's mesh and material must come from the built-in
// resources and survive the sweep.
public class PrimitiveCubeShot : MonoBehaviour
{
    int m_Frame;

    void Start()
    {
        GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
        cube.transform.position = new Vector3(0f, 0f, 3f);
        Resources.UnloadUnusedAssets();
    }

    void Update()
    {
        m_Frame++;
        if (m_Frame == 3)
            Application.CaptureScreenshot("cube.png");
    }
}
