using System.Globalization;
using VaravEngine;

namespace InteractionCases
{
    // The viewport component beside a GUI camera of half-height 1 at (0, 0, -10), as the scene-object
    // builder makes it.
    public static class ViewportCases
    {
        static qorGui3dViewport viewport;

        static string V(Vector3 value) { return Scene.Text(value); }
        static string N(float value) { return Scene.Text(value); }

        static string R(Rect r)
        {
            return "(" + N(r.X) + "," + N(r.Y) + "," + N(r.Width) + "," + N(r.Height) + ")";
        }

        static string Hex(int mask)
        {
            return mask.ToString("X8", CultureInfo.InvariantCulture);
        }

        // The GUI camera, and an orthographic camera with the viewport component.
        public static string BuildViewport()
        {
            Scene.Root();
            qorGui3dFactory.GuiCamera = qorSceneObjects.CreateGuiCamera(qorGui3dFactory.GuiLayer, 1f);
            GameObject gameObject = new GameObject("Viewport");
            Camera camera = gameObject.AddComponent<Camera>();
            camera.orthographic = true;
            viewport = gameObject.AddComponent<qorGui3dViewport>();
            return null;
        }

        // "ax ay bx by z": the corners given as the GUI camera's viewport points; the rectangle
        // computed, the camera's own one, its place and its orthographic size.
        public static string Fit(string spec)
        {
            string[] f = spec.Split(' ');
            Camera gui = qorGui3dFactory.GuiCamera.GetCamera();
            Vector3 lowerLeft = gui.ViewportToWorldPoint(new Vector3(Rig.Number(f[0]), Rig.Number(f[1]), 0f));
            Vector3 upperRight = gui.ViewportToWorldPoint(new Vector3(Rig.Number(f[2]), Rig.Number(f[3]), 0f));
            viewport.FitToArea(lowerLeft, upperRight, Rig.Number(f[4]));
            Camera camera = viewport.GetCamera();
            return "rect " + R(camera.rect) + " at " + V(camera.transform.position) + " size " + N(camera.orthographicSize) + " height " +
                   N(viewport.GetVisibleHeight());
        }

        // The viewport's other operations: a negative layer changes nothing, a layer is drawn alone,
        // a rectangle set by hand leaves the fitted one.
        public static string Operations()
        {
            Camera camera = viewport.GetCamera();
            camera.cullingMask = -1;
            viewport.SetLayer(-1);
            string negative = "layer " + viewport.gameObject.layer + " mask " + Hex(camera.cullingMask);
            viewport.SetLayer(12);
            string twelve = "layer " + viewport.gameObject.layer + " mask " + camera.cullingMask;
            viewport.SetRect(new Rect(0.1f, 0.2f, 0.3f, 0.4f));
            viewport.SetDepth(3f);
            viewport.SetActive(false);
            string inactive = "active " + viewport.IsActive();
            viewport.SetActive(true);
            return negative + " | " + twelve + " | rect " + R(camera.rect) + " height " + N(viewport.GetVisibleHeight()) + " depth " +
                   N(viewport.GetDepth()) + " | " + inactive + " " + viewport.IsActive();
        }

        static string M(Matrix4x4 m)
        {
            string text = "";
            for (int row = 0; row < 4; row++)
            {
                text += row == 0 ? "" : " / ";
                for (int column = 0; column < 4; column++)
                    text += (column == 0 ? "" : ",") + N(m[row, column]);
            }
            return text;
        }

        // "dx dy": the frustum of a 90 degree camera of aspect 1 between 1 and 100, shifted.
        public static string Offset(string spec)
        {
            string[] f = spec.Split(' ');
            GameObject gameObject = new GameObject("Shifted");
            Camera camera = gameObject.AddComponent<Camera>();
            camera.fieldOfView = 90f;
            camera.aspect = 1f;
            camera.nearClipPlane = 1f;
            camera.farClipPlane = 100f;
            qorGui3dViewport.SetProjectionOffset(camera, Rig.Number(f[0]), Rig.Number(f[1]));
            string text = M(camera.projectionMatrix);
            Object.Destroy(gameObject);
            return text;
        }

        public static string OffCenter(string spec)
        {
            string[] f = spec.Split(' ');
            float[] v = new float[6];
            for (int i = 0; i < 6; i++)
                v[i] = Rig.Number(f[i]);
            return M(qorGui3dViewport.PerspectiveOffCenter(v[0], v[1], v[2], v[3], v[4], v[5]));
        }
    }
}
