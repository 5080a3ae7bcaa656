using qor.Varav;
using VaravEngine;

/// <summary>
/// Creates the application's root objects and the GUI camera: the camera that draws the GUI layer,
/// the session root, the application root, the GUI root, and a coloured quad object. The roots of
/// the home's own components are made in the home's folder (qorSceneObjects.Home.cs).
/// </summary>
public partial class qorSceneObjects
{
    const string GuiCameraName = "GuiCamera";
    const string OriginCameraName = "GuiCameraAtOrigin";
    const string QuadObjectName = "GuiQuadObject";
    // The texture property the GUI's material renderer draws its picture from.
    const string TexturePropertyName = "_MainTex";

    public qorSceneObjects()
    {
    }

    /// <summary>
    /// An orthographic camera at (0, 0, -10) that clears only depth and draws the given layer, which
    /// the main camera then no longer draws; its rig component is returned. Layer -1 leaves every
    /// layer and mask as it was.
    /// </summary>
    public static qorGui3dAnchor CreateGuiCamera(int layer, float depth)
    {
        Camera camera = CreateOrthographicCamera(GuiCameraName, new Vector3(0f, 0f, -10f), layer, depth);
        return camera.gameObject.AddComponent<qorGui3dAnchor>();
    }

    /// <summary>The same camera at the origin, with a viewport component instead of the rig.</summary>
    public static qorGui3dViewport CreateGuiCameraAtOrigin(int layer, float depth)
    {
        Camera camera = CreateOrthographicCamera(OriginCameraName, Vector3.Zero, layer, depth);
        return camera.gameObject.AddComponent<qorGui3dViewport>();
    }

    static Camera CreateOrthographicCamera(string name, Vector3 position, int layer, float depth)
    {
        Camera camera = qorVaravUtility.CreateNamedObject<Camera>(name);
        camera.transform.position = position;
        camera.orthographic = true;
        camera.orthographicSize = 1f;
        camera.clearFlags = CameraClearFlags.Depth;
        camera.backgroundColor = new Color(0f, 0f, 0f, 1f);
        camera.rect = new Rect(0f, 0f, 1f, 1f);
        camera.depth = depth;
        camera.useOcclusionCulling = false;
        if (layer > -1)
        {
            camera.gameObject.layer = layer;
            int mask = 1 << (layer % 32);
            camera.cullingMask = mask;
            Camera main = Camera.main;
            if (main)
                main.cullingMask = main.cullingMask & ~mask;
        }
        return camera;
    }

    /// <summary>
    /// A width x height quad below and to the right of its origin, drawn with the GUI's shared quad
    /// material. The colour is written into that shared material, so every quad drawn with it shows
    /// the colour set last.
    /// </summary>
    public static GameObject CreateQuadObject(float width, float height, Color colour, int layer, bool withCollider)
    {
        GameObject quad = new GameObject(QuadObjectName);
        if (layer > -1)
            quad.layer = layer;
        MeshFilter filter = quad.AddComponent<MeshFilter>();
        filter.mesh = qorVaravUtility.CreateQuadMesh(width, height);
        MeshRenderer renderer = quad.AddComponent<MeshRenderer>();
        renderer.castShadows = false;
        renderer.receiveShadows = false;
        renderer.enabled = true;
        Material material = qorGui3dFactory.QuadMaterial;
        if (material)
        {
            material.SetMainColor(colour);
            material.SetTexture(TexturePropertyName, null);
        }
        renderer.material = material;
        if (withCollider)
        {
            BoxCollider box = quad.AddComponent<BoxCollider>();
            box.isTrigger = true;
            box.size = new Vector3(width, height, 0f);
            box.center = new Vector3(width * 0.5f, -height * 0.5f, 0f);
        }
        return quad;
    }

    /// <summary>
    /// The static GUI root with the system glue and the touch sampler; sets the frame rate, then has
    /// the GUI factory build the GUI under it.
    /// </summary>
    public static qorSystem CreateGuiRoot(string name, int frameRate)
    {
        GameObject root = new GameObject(name);
        root.isStatic = true;
        qorSystem.SetTargetFrameRate(frameRate);
        qorSystem system = root.AddComponent<qorSystem>();
        root.AddComponent<qorCamera3dManipulator>();
        qorGui3dFactory.BuildGuiRoot(root);
        return system;
    }
}
