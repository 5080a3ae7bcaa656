using System.Collections.Generic;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests
{
    // Draws a quad over the pixel rectangle of the camera that just rendered, in its colour, and
    // counts its calls.
    public class RenderObjectQuad : MonoBehaviour
    {
        public static int Calls;
        public static List<string> Cameras = new List<string>();
        public Color color = Color.White;

        void OnRenderObject()
        {
            ++Calls;
            Cameras.Add(Camera.current == null ? "none" : Camera.current.name);
            GL.PushMatrix();
            GL.LoadOrtho();
            GL.Begin(GL.QUADS);
            GL.Color(color);
            GL.Vertex3(0, 0, 0);
            GL.Vertex3(0, 1, 0);
            GL.Vertex3(1, 1, 0);
            GL.Vertex3(1, 0, 0);
            GL.End();
            GL.PopMatrix();
        }
    }

    [TestFixture]
    public class CameraTests
    {
        List<GameObject> made = new List<GameObject>();

        Camera NewCamera(string name, float depth)
        {
            GameObject go = new GameObject(name);
            made.Add(go);
            Camera camera = go.AddComponent<Camera>();
            camera.depth = depth;
            return camera;
        }

        [TearDown]
        public void TearDown()
        {
            // Deactivated first: the cameras leave the camera list.
            foreach (GameObject go in made)
            {
                go.SetActive(false);
                Object.DestroyImmediate(go);
            }
            made.Clear();
            RenderObjectQuad.Calls = 0;
            RenderObjectQuad.Cameras.Clear();
        }

        [Test]
        public void GetAllCamerasFillsFromTheStartAndLeavesTheRest()
        {
            if (!CameraHost.Active)
                return;
            NewCamera("b", 2);
            NewCamera("a", 1);
            NewCamera("c", 3);
            Camera sentinel = NewCamera("sentinel", 0);
            sentinel.enabled = false;
            Camera[] cameras = { sentinel, sentinel, sentinel, sentinel, sentinel };

            Assert.AreEqual(3, Camera.allCamerasCount);
            Assert.AreEqual(3, Camera.GetAllCameras(cameras));
            Assert.AreEqual(new[] { "a", "b", "c", "sentinel", "sentinel" }, System.Array.ConvertAll(cameras, c => c.name));

            Camera[] shorter = { sentinel, sentinel };
            var e = Assert.Throws<System.ArgumentException>(() => Camera.GetAllCameras(shorter));
            Assert.AreEqual("Passed in array to fill with cameras is to small to hold the number of cameras. " +
                            "Use Camera.allCamerasCount to get the needed size.", e.Message);
            Assert.AreSame(sentinel, shorter[0]);
        }

        // The conversions are the native camera's: a point off the pixel rectangle's origin comes
        // back whole, its z untouched by either direction.
        [TestCase(0f, 0f, 0f)]
        [TestCase(8f, 16f, 5f)]
        [TestCase(31f, 3.5f, -2f)]
        [TestCase(-4f, 40f, 1000f)]
        public void ScreenToViewportAndBackGivesThePoint(float x, float y, float z)
        {
            if (!CameraHost.Active)
                return;
            Camera camera = NewCamera("points", 0);
            camera.rect = new Rect(0.25f, 0.5f, 0.5f, 0.5f);
            Vector3 screen = new Vector3(x, y, z);
            Vector3 viewport = camera.ScreenToViewportPoint(screen);
            Assert.AreEqual(z, viewport.z);
            Assert.AreEqual((x - 8) / 16, viewport.x, 1e-5);
            Assert.AreEqual((y - 16) / 16, viewport.y, 1e-5);
            Vector3 back = camera.ViewportToScreenPoint(viewport);
            Assert.AreEqual(x, back.x, 1e-4);
            Assert.AreEqual(y, back.y, 1e-4);
            Assert.AreEqual(z, back.z);
        }

        [Test]
        public void AliasesReadAndWriteTheirProperties()
        {
            if (!CameraHost.Active)
                return;
            Camera camera = NewCamera("alias", 0);
            camera.fieldOfViewAlias = 35;
            camera.nearClipPlaneAlias = 0.5f;
            camera.farClipPlaneAlias = 70;
            camera.orthographicAlias = true;
            Assert.AreEqual(new float[] { 35, 0.5f, 70 }, new float[] { camera.fieldOfView, camera.nearClipPlane, camera.farClipPlane });
            Assert.IsTrue(camera.orthographic);
            camera.fieldOfView = 50;
            camera.nearClipPlane = 2;
            camera.farClipPlane = 9;
            camera.orthographic = false;
            Assert.AreEqual(new float[] { 50, 2, 9 }, new float[] { camera.fieldOfViewAlias, camera.nearClipPlaneAlias, camera.farClipPlaneAlias });
            Assert.IsFalse(camera.orthographicAlias);
        }

        [Test]
        public void ComponentAndGameObjectHandTheCameraAsACamera()
        {
            if (!CameraHost.Active)
                return;
            Camera camera = NewCamera("typed", 0);
            Assert.AreSame(camera, camera.gameObject.camera);
            Assert.AreSame(camera, camera.transform.camera);
            // Typed as a camera, its members are reachable without a cast.
            Assert.AreEqual(60, camera.gameObject.camera.fieldOfView, 1e-4);
            GameObject plain = new GameObject("plain");
            made.Add(plain);
            Assert.IsNull(plain.camera);
        }

        // Clear flags 2 fills the target with the background colour; 4 leaves what the camera
        // before it painted in the same frame; any other value clears like 2. One frame: the ES 3.0
        // device clears the screen black when a frame begins.
        [TestCase(CameraClearFlags.SolidColor, "51,102,153,255")]
        [TestCase(CameraClearFlags.Nothing, "255,0,0,255")]
        [TestCase((CameraClearFlags)7, "51,102,153,255")]
        public void ClearFlagsDecideWhatTheCameraPaints(CameraClearFlags flags, string expected)
        {
            if (!CameraHost.Active)
                return;
            Camera first = NewCamera("red", 0);
            first.clearFlags = CameraClearFlags.SolidColor;
            first.backgroundColor = new Color(1, 0, 0, 1);
            Camera camera = NewCamera("clear", 1);
            camera.clearFlags = flags;
            camera.backgroundColor = new Color(0.2f, 0.4f, 0.6f, 1);
            CameraHost.Frame();
            int size = CameraHost.ScreenSize;
            foreach (int[] p in new[] { new[] { 0, 0 }, new[] { size / 2, size / 2 }, new[] { size - 1, size - 1 } })
                Assert.AreEqual(expected, CameraHost.Text(CameraHost.ScreenPixel(p[0], p[1])), p[0] + "," + p[1]);
        }

        // Two cameras side by side, each on half of the screen: the script's quad lands in both
        // halves, once after each camera, in the frame's camera order.
        [Test]
        public void OnRenderObjectRunsAfterEachCameraOfTheFrame()
        {
            if (!CameraHost.Active)
                return;
            Camera left = NewCamera("left", 0);
            left.rect = new Rect(0, 0, 0.5f, 1);
            Camera right = NewCamera("right", 1);
            right.rect = new Rect(0.5f, 0, 0.5f, 1);
            foreach (Camera camera in new[] { left, right })
            {
                camera.clearFlags = CameraClearFlags.SolidColor;
                camera.backgroundColor = Color.Black;
            }
            GameObject holder = new GameObject("quad");
            made.Add(holder);
            RenderObjectQuad quad = holder.AddComponent<RenderObjectQuad>();
            quad.color = new Color(0, 1, 0, 1);

            CameraHost.Frame();
            Assert.AreEqual(2, RenderObjectQuad.Calls);
            Assert.AreEqual(new[] { "left", "right" }, RenderObjectQuad.Cameras.ToArray());
            int size = CameraHost.ScreenSize;
            Assert.AreEqual("0,255,0,255", CameraHost.Text(CameraHost.ScreenPixel(size / 4, size / 2)));
            Assert.AreEqual("0,255,0,255", CameraHost.Text(CameraHost.ScreenPixel(3 * size / 4, size / 2)));

            quad.enabled = false;
            CameraHost.Frame();
            Assert.AreEqual(2, RenderObjectQuad.Calls);
            Assert.AreEqual("0,0,0,255", CameraHost.Text(CameraHost.ScreenPixel(size / 4, size / 2)));
        }
    }
}

namespace VaravTests
{
    // Copies the picture through a tinting material.
    public class TintFilter : MonoBehaviour
    {
        public static int Calls;
        public Material tint;

        void OnRenderImage(RenderTexture source, RenderTexture destination)
        {
            ++Calls;
            Graphics.Blit(source, destination, tint);
        }
    }

    [TestFixture]
    public class ImageFilterTests
    {
        GameObject holder;

        [TearDown]
        public void TearDown()
        {
            if (holder != null)
            {
                holder.SetActive(false);
                Object.DestroyImmediate(holder);
            }
            TintFilter.Calls = 0;
        }

        // The camera paints grey; the filter on its game object turns the frame red until it is
        // disabled, and again once enabled.
        [Test]
        public void OnRenderImageTintsTheFrameWhileEnabled()
        {
            if (!CameraHost.Active)
                return;
            // Other fixtures' cameras use the filter too (the opaque-queue cases): counted from here.
            TintFilter.Calls = 0;
            holder = new GameObject("filtered");
            Camera camera = holder.AddComponent<Camera>();
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0.5f, 0.5f, 0.5f, 1);
            Material tint = new Material(TestShaders.Tint);
            tint.SetColor("_Color", new Color(1, 0, 0, 1));
            TintFilter filter = holder.AddComponent<TintFilter>();
            filter.tint = tint;
            int size = CameraHost.ScreenSize;
            string[] expected = { "128,0,0,255", "128,128,128,255", "128,0,0,255" };
            int[] calls = { 1, 1, 2 };
            for (int step = 0; step < 3; ++step)
            {
                filter.enabled = step != 1;
                CameraHost.Frame();
                Assert.AreEqual(calls[step], TintFilter.Calls, "step " + step);
                foreach (int[] p in new[] { new[] { 0, 0 }, new[] { size / 2, size / 2 }, new[] { size - 1, size - 1 } })
                    Assert.AreEqual(expected[step], CameraHost.Text(CameraHost.ScreenPixel(p[0], p[1])), "step " + step + " at " + p[0] + "," + p[1]);
            }
            Object.DestroyImmediate(tint);
        }
    }
}
