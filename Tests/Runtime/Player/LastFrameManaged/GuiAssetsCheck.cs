using VaravEngine;

// Loads each of the GUI toolkit's assets by the resource name the toolkit uses and logs one line
// for each: its type, its name and, for textures, its size and whether its pixels can be read.
public class GuiAssetsCheck : MonoBehaviour
{
    void Start()
    {
        Report<Material>("gui3d/quad");
        Report<Material>("gui3d/default");
        Report<Material>("gui3d/spare");
        Report<Material>("gui3d/text");
        Report<Font>("gui3d/fonts/Arial.ttf");
        Report<Material>("gui3d/fonts/Arial.ttf");
        Report<Texture2D>("gui3d/colorwheel");
        Report<Texture2D>("gui3d/lighttheme");
        Texture2D wheel = Resources.Load<Texture2D>("gui3d/colorwheel");
        if (wheel != null)
        {
            Color centre = wheel.GetPixel(64, 64);
            Color edge = wheel.GetPixel(126, 64);
            Color corner = wheel.GetPixel(0, 0);
            Debug.Log("GuiAsset wheel centre " + (centre.r > 0.95f && centre.g > 0.95f && centre.b > 0.95f && centre.a == 1f) +
                      " edge " + (edge.r == 1f && edge.g < 0.1f && edge.b < 0.1f && edge.a == 1f) + " corner " + (corner.a == 0f) + " " +
                      Text(centre) + " " + Text(edge) + " " + Text(corner));
        }
    }

    static string Text(Color c)
    {
        return "(" + Mathf.RoundToInt(c.r * 255f) + "," + Mathf.RoundToInt(c.g * 255f) + "," + Mathf.RoundToInt(c.b * 255f) + "," +
               Mathf.RoundToInt(c.a * 255f) + ")";
    }

    static void Report<T>(string path) where T : Object
    {
        T asset = Resources.Load<T>(path);
        if (asset == null)
        {
            Debug.Log("GuiAsset " + path + " missing");
            return;
        }
        string text = "GuiAsset " + path + " " + typeof(T).Name + " " + asset.name;
        Material material = asset as Material;
        if (material != null)
            text += " shader " + material.shader.name;
        Texture2D texture = asset as Texture2D;
        if (texture != null)
            text += " " + texture.width + "x" + texture.height;
        Debug.Log(text);
    }
}
