using VaravEngine;

namespace InteractionCases
{
    // A rounded item surface drawn by an orthographic camera that shows one unit square, from the
    // item's top edge half a unit down and a quarter above.
    public static class SurfaceCases
    {
        static qorGui3dItemBase item;

        // "segments": a red surface of 1 x 0.5 with corners of radius 0.1.
        public static string Build(string segments)
        {
            GameObject eye = new GameObject("Eye");
            eye.transform.position = new Vector3(0.5f, -0.25f, -10f);
            Camera camera = eye.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 0.5f;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0f, 0f, 1f, 1f);

            GameObject gameObject = new GameObject("Surface");
            BoxCollider box = gameObject.AddComponent<BoxCollider>();
            box.size = new Vector3(1f, 0.5f, 0f);
            item = new qorGui3dItemBase();
            item.Init(gameObject, box, eye);
            qorIGui3dMaterialRenderer surface = item.GetMaterialRenderer();
            surface.SetColor(new Color(1f, 0f, 0f, 1f));
            surface.SetCornerRadius(0.1f);
            surface.SetCornerSegments((int)Rig.Number(segments));
            surface.Rebuild();
            return surface.GetMesh().vertexCount.ToString();
        }

        public static string Empty(string on)
        {
            item.GetMaterialRenderer().SetEmpty(on == "true");
            return item.GetMaterialRenderer().GetMesh().vertexCount.ToString();
        }
    }
}
