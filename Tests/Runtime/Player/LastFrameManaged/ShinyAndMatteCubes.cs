using VaravEngine;

// Draws two cubes through the deferred lighting path with the data folder's specular shader, found
// by its name, lit by a sun behind the main camera: the left one with a black specular colour, the
// right one with the shader's own grey. A screenshot a few frames later shows the highlight.
public class ShinyAndMatteCubes : MonoBehaviour
{
    int m_Frame;

    GameObject Cube(Shader shader, float x)
    {
        GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
        cube.transform.position = new Vector3(x, 0f, 4f);
        cube.renderer.material = new Material(shader);
        // Dark enough that the diffuse light alone stays well below white.
        cube.renderer.material.SetColor("_Color", new Color(0.35f, 0.35f, 0.35f, 1f));
        return cube;
    }

    void Start()
    {
        Shader shader = Shader.Find("Deferred/Specular");
        Debug.Log(shader != null ? "found the specular shader" : "no specular shader");
        if (shader == null)
            return;
        GameObject.Find("Main Camera").camera.renderingPath = RenderingPath.DeferredLighting;
        Cube(shader, -0.8f).renderer.material.SetColor("_SpecColor", new Color(0f, 0f, 0f, 1f));
        Cube(shader, 0.8f);
        GameObject sun = new GameObject("Sun");
        Light light = sun.AddComponent<Light>();
        light.type = LightType.Directional;
        light.intensity = 0.5f;
    }

    void Update()
    {
        m_Frame++;
        if (m_Frame == 3)
            Application.CaptureScreenshot("specular.png");
    }
}
