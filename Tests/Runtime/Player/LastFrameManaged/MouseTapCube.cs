using VaravEngine;

// Puts a wide primitive cube in the middle of the main camera's view and logs every mouse press
// on it; the taps come from the run's input file.
public class MouseTapCube : MonoBehaviour
{
    void Start()
    {
        GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
        cube.transform.position = new Vector3(0f, 0f, 3f);
        cube.transform.localScale = new Vector3(2f, 2f, 1f);
        cube.AddComponent<MouseTapLog>();
        Debug.Log("cube ready " + Screen.width + "x" + Screen.height);
    }
}

public class MouseTapLog : MonoBehaviour
{
    void OnMouseDown()
    {
        Debug.Log("mouse down on the cube");
    }
}
