using VaravEngine;

namespace RenderingScripts
{
    public static class CameraCases
    {
        static Camera NewCamera(string name, float depth)
        {
            Camera camera = new GameObject(name).AddComponent<Camera>();
            camera.depth = depth;
            return camera;
        }

        static string Names(Camera[] cameras)
        {
            string text = "";
            foreach (Camera camera in cameras)
                text += (text.Length == 0 ? "" : ",") + (camera == null ? "null" : camera.name);
            return text;
        }

        // The screen's cameras come before the texture cameras, whatever their depths.
        public static string Enumeration()
        {
            Camera onScreen = NewCamera("onscreen", 5);
            Camera offScreen = NewCamera("offscreen", -1);
            offScreen.targetTexture = new RenderTexture(16, 16, 0);
            string text = Names(Camera.allCameras) + " count " + Camera.allCamerasCount;
            Camera[] exact = new Camera[2];
            text += " exact " + Camera.GetAllCameras(exact) + " " + Names(exact);
            Camera[] longer = new Camera[3];
            text += " longer " + Camera.GetAllCameras(longer) + " " + Names(longer);
            text += " short " + Trace.Raises(() => Camera.GetAllCameras(new Camera[1]));
            text += " null " + Trace.Raises(() => Camera.GetAllCameras(null));
            Object.DestroyImmediate(onScreen.gameObject);
            Object.DestroyImmediate(offScreen.gameObject);
            return text;
        }

        public static string LayerCullDistances()
        {
            Camera camera = NewCamera("cull", 0);
            float[] distances = new float[32];
            for (int i = 0; i < 32; ++i)
                distances[i] = i % 2 == 0 ? i : -i;
            camera.layerCullDistances = distances;
            string text = "";
            foreach (int length in new int[] { 31, 33 })
                text += length + " " + Trace.Raises(() => camera.layerCullDistances = new float[length]) + "; ";
            text += "null " + Trace.Raises(() => camera.layerCullDistances = null) + "; ";
            float[] stored = camera.layerCullDistances;
            text += "stored " + stored.Length;
            foreach (int i in new int[] { 0, 1, 2, 31 })
                text += " " + stored[i];
            // The getter hands out a copy.
            stored[1] = 100;
            text += " again " + camera.layerCullDistances[1];
            Object.DestroyImmediate(camera.gameObject);
            return text;
        }

        // z of the screen point never reaches the camera.
        public static string RayIgnoresDepth()
        {
            Camera camera = NewCamera("ray", 0);
            camera.transform.position = new Vector3(1, 2, 3);
            Ray far = camera.ScreenPointToRay(new Vector3(10, 20, 500));
            Ray near = camera.ScreenPointToRay(new Vector3(10, 20, 0));
            Ray viewportFar = camera.ViewportPointToRay(new Vector3(0.25f, 0.75f, 500));
            Ray viewportNear = camera.ViewportPointToRay(new Vector3(0.25f, 0.75f, 0));
            string text = (far.Origin == near.Origin && far.Direction == near.Direction) + " " +
                (viewportFar.Origin == viewportNear.Origin && viewportFar.Direction == viewportNear.Direction) + " " +
                (System.Math.Abs(System.Math.Sqrt(far.Direction.x * far.Direction.x + far.Direction.y * far.Direction.y + far.Direction.z * far.Direction.z) - 1) < 1e-5) + " " + (far.Direction != viewportFar.Direction);
            Object.DestroyImmediate(camera.gameObject);
            return text;
        }

        // A destroyed camera raises with an empty message; the calls that log before resolving it
        // still log.
        public static string DestroyedCamera()
        {
            Camera camera = NewCamera("gone", 0);
            Object.DestroyImmediate(camera);
            string text = Trace.Raises(() => { float f = camera.fieldOfView; });
            text += " | " + Trace.Raises(() => camera.SetTargetBuffers(new RenderBuffer[0], new RenderBuffer()));
            text += " | " + Trace.Raises(() => camera.SetTargetBuffers(new RenderBuffer[5], new RenderBuffer()));
            text += " | " + Trace.Raises(() => camera.RenderToCubemap((RenderTexture)null, 63));
            text += " | " + Trace.Raises(() => camera.RenderToCubemap(new RenderTexture(4, 4, 0), 63));
            return text;
        }

        public static string SettingsRoundTrip()
        {
            Camera camera = NewCamera("settings", 0);
            camera.fieldOfView = 33;
            camera.orthographic = true;
            camera.orthographicSize = 7;
            camera.backgroundColor = new Color(0.25f, 0.5f, 0.75f, 1);
            camera.rect = new Rect(0.5f, 0, 0.5f, 1);
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.cullingMask = 5;
            camera.stereoSeparation = 0.5f;
            camera.clearStencilAfterLightingPass = true;
            camera.depthTextureMode = DepthTextureMode.Depth;
            string text = camera.fieldOfView + " " + camera.orthographic + " " + camera.orthographicSize + " " + camera.backgroundColor.b + " " +
                camera.rect.X + " " + camera.clearFlags + " " + camera.cullingMask + " " + camera.stereoSeparation + " " +
                camera.clearStencilAfterLightingPass + " " + camera.depthTextureMode;
            Camera other = NewCamera("copy", 0);
            other.CopyFrom(camera);
            text += " copy " + other.fieldOfView + " " + other.cullingMask;
            other.CopyFrom(null);
            Object.DestroyImmediate(camera.gameObject);
            Object.DestroyImmediate(other.gameObject);
            return text;
        }

        // Points on the clip plane land on the near plane of the oblique projection; the camera's own
        // projection stays as it was.
        public static string ObliqueNearPlane()
        {
            Camera camera = NewCamera("oblique", 0);
            camera.aspect = 1;
            Matrix4x4 before = camera.projectionMatrix;
            string text = "";
            foreach (Vector4 plane in new Vector4[] { new Vector4(0, 0, -1, -2), new Vector4(0.6f, -0.8f, -1, -3) })
            {
                Matrix4x4 oblique = camera.CalculateObliqueMatrix(plane);
                // Two points on the plane in front of the camera: x and y chosen, z solved.
                foreach (Vector2 xy in new Vector2[] { new Vector2(0, 0), new Vector2(0.5f, 0.25f) })
                {
                    float z = -(plane.w + plane.x * xy.x + plane.y * xy.y) / plane.z;
                    Vector4 clip = oblique * new Vector4(xy.x, xy.y, z, 1);
                    text += (System.Math.Abs(clip.z + clip.w) < 1e-4) + " ";
                }
            }
            text += (camera.projectionMatrix == before);
            Object.DestroyImmediate(camera);
            return text;
        }

        public static string SetupCurrentNull()
        {
            Camera camera = NewCamera("current", 0);
            Camera.SetupCurrent(camera);
            string text = (Camera.current == camera) + " ";
            Camera.SetupCurrent(null);
            text += (Camera.current == null) + " " + (RenderTexture.active == null);
            Object.DestroyImmediate(camera.gameObject);
            return text;
        }
    }
}
