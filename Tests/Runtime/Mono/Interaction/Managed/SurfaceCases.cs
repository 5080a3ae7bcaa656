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

        static qorIGui3dMaterialRenderer[] pair;
        static Material left;

        // Two red plain surfaces of 0.5 x 0.5 side by side under the camera of Build, "a" on the
        // left and "b" on the right: what they draw with.
        public static string Pair()
        {
            // Build's surface leaves the pair's red, so that only the pair draws it.
            Build("0");
            item.GetMaterialRenderer().SetColor(new Color(0f, 0f, 0f, 0f));
            item.GetMaterialRenderer().SetHidden(true);
            pair = new qorIGui3dMaterialRenderer[2];
            for (int i = 0; i < 2; i++)
            {
                GameObject gameObject = new GameObject("Pair");
                BoxCollider box = gameObject.AddComponent<BoxCollider>();
                box.size = new Vector3(0.5f, 0.5f, 0f);
                qorGui3dItemBase half = new qorGui3dItemBase();
                half.Init(gameObject, box, null);
                gameObject.transform.position = new Vector3(0.5f * i, 0f, 0f);
                pair[i] = half.GetMaterialRenderer();
                pair[i].SetSize(new Vector3(0.5f, 0.5f, 0f));
                pair[i].SetColor(new Color(1f, 0f, 0f, 1f));
                pair[i].Rebuild();
            }
            left = null;
            return Drawn();
        }

        static MeshRenderer Renderer(int i) { return pair[i].GetGameObject().GetComponent<MeshRenderer>(); }

        // "a 0,1,0" gives a surface a colour; "copy b" asks for the renderer's own material, as a
        // tween does, and "share a" puts a surface on the material of the surfaces that share one.
        // The material the surface drew with before is kept to be looked at after the frame.
        public static string Step(string step)
        {
            string[] words = step.Split(' ');
            string surface = words[0] == "copy" || words[0] == "share" ? words[1] : words[0];
            int i = surface == "a" ? 0 : 1;
            left = Renderer(i).sharedMaterial;
            if (words[0] == "copy")
                Renderer(i).material.GetMainColor();
            else if (words[0] == "share")
                pair[i].ShareMaterial();
            else
            {
                string[] c = words[1].Split(',');
                pair[i].SetColor(new Color(Rig.Number(c[0]), Rig.Number(c[1]), Rig.Number(c[2]), 1f));
            }
            return Drawn();
        }

        // Whether the two draw with one material or two, whether each is there, and whether the
        // material the last step's surface left is still there or was destroyed.
        public static string Drawn()
        {
            Material a = Renderer(0).sharedMaterial, b = Renderer(1).sharedMaterial;
            return (a == b ? "one" : "two") + " " + (a != null) + " " + (b != null) +
                   (ReferenceEquals(left, null) ? "" : left != null ? " kept" : " gone");
        }
    }
}
