using System.Collections.Generic;
using System.Text;
using NUnit.Framework;
using VaravEngine;
using Object = VaravEngine.Object;

namespace VaravTests
{
    // Shared by the frame-drawing cases below: an orthographic camera two units high looking at
    // the origin, and quads of one vertex colour.
    public static class PeripheryScene
    {
        public static Camera NewCamera(List<Object> made, Color background)
        {
            GameObject eye = new GameObject("eye");
            made.Add(eye);
            eye.transform.position = new Vector3(0, 0, -10);
            Camera camera = eye.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 1;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = background;
            return camera;
        }

        public static Mesh Quad(List<Object> made, float half, Color color)
        {
            Mesh mesh = new Mesh();
            made.Add(mesh);
            mesh.vertices = new[] { new Vector3(-half, -half, 0), new Vector3(half, -half, 0), new Vector3(half, half, 0), new Vector3(-half, half, 0) };
            mesh.colors = new[] { color, color, color, color };
            mesh.triangles = new[] { 0, 1, 2, 0, 2, 3 };
            return mesh;
        }

        public static MeshFilter Draw(List<Object> made, string name, Mesh mesh, Material material)
        {
            GameObject go = new GameObject(name, typeof(MeshFilter), typeof(MeshRenderer));
            made.Add(go);
            MeshFilter filter = go.GetComponent<MeshFilter>();
            filter.sharedMesh = mesh;
            go.GetComponent<MeshRenderer>().sharedMaterial = material;
            return filter;
        }

        public static void DestroyAll(List<Object> made)
        {
            // Game objects first, deactivated so that cameras and renderers leave their lists.
            foreach (Object o in made)
                if (o is GameObject && o != null)
                    ((GameObject)o).SetActive(false);
            for (int i = made.Count - 1; i >= 0; --i)
                if (made[i] != null)
                    Object.DestroyImmediate(made[i]);
            made.Clear();
        }

        // Every second pixel of the screen, row by row.
        public static string Picture()
        {
            StringBuilder text = new StringBuilder();
            int size = CameraHost.ScreenSize;
            for (int y = 0; y < size; y += 2)
                for (int x = 0; x < size; x += 2)
                    text.Append(CameraHost.Text(CameraHost.ScreenPixel(x, y))).Append(' ');
            return text.ToString();
        }
    }

    [TestFixture]
    public class BatchedSceneTests
    {
        List<Object> made = new List<Object>();

        [TearDown]
        public void TearDown()
        {
            PeripheryScene.DestroyAll(made);
        }

        // Two quads under a turned and moved root: once combined they are drawn from the root's
        // combined mesh, placed by the root, and the frame is the same to the pixel.
        [Test]
        public void ABatchedSceneLooksAsItDidBefore()
        {
            if (!CameraHost.Active)
                return;
            PeripheryScene.NewCamera(made, Color.Black);
            Material material = new Material(TestShaders.VertexColour);
            made.Add(material);
            GameObject root = new GameObject("Root");
            made.Add(root);
            root.transform.position = new Vector3(0.2f, -0.1f, 0);
            root.transform.rotation = Quaternion.AngleAxis(30, new Vector3(0, 0, 1));
            MeshFilter red = PeripheryScene.Draw(made, "red", PeripheryScene.Quad(made, 0.3f, new Color(1, 0, 0, 1)), material);
            MeshFilter green = PeripheryScene.Draw(made, "green", PeripheryScene.Quad(made, 0.2f, new Color(0, 1, 0, 1)), material);
            red.transform.parent = root.transform;
            green.transform.parent = root.transform;
            red.transform.localPosition = new Vector3(-0.5f, 0.1f, 0);
            green.transform.localPosition = new Vector3(0.4f, -0.3f, 0);
            green.transform.localScale = new Vector3(2, 1, 1);

            CameraHost.Frame();
            string before = PeripheryScene.Picture();
            StringAssert.Contains("255,0,0,255", before);
            StringAssert.Contains("0,255,0,255", before);

            StaticBatchingUtility.Combine(root);
            Mesh combined = red.sharedMesh;
            made.Add(combined);
            Assert.AreSame(combined, green.sharedMesh);
            Assert.IsTrue(red.renderer.isPartOfStaticBatch);
            CameraHost.Frame();
            Assert.AreEqual(before, PeripheryScene.Picture());
        }
    }

    // Tints the picture red through a material, after the opaque queues.
    public class OpaqueTintFilter : MonoBehaviour
    {
        public Material tint;

        [ImageEffectOpaque]
        void OnRenderImage(RenderTexture source, RenderTexture destination)
        {
            Graphics.Blit(source, destination, tint);
        }
    }

    [TestFixture]
    public class OpaqueFilterTests
    {
        List<Object> made = new List<Object>();

        [TearDown]
        public void TearDown()
        {
            PeripheryScene.DestroyAll(made);
        }

        // A grey background and a green quad of the transparent queue: a filter marked to run after
        // the opaque queues tints only the background; an unmarked one tints the quad too.
        [Test]
        public void AMarkedFilterRunsBeforeTheTransparentQueue()
        {
            if (!CameraHost.Active)
                return;
            var cases = new[] {
                new { marked = true, centre = "0,255,0,255" },
                new { marked = false, centre = "0,0,0,255" },
            };
            Material tint = new Material(TestShaders.Tint);
            tint.SetColor("_Color", new Color(1, 0, 0, 1));
            Material late = new Material(TestShaders.VertexColour);
            late.renderQueue = 3000;
            foreach (var c in cases)
            {
                Camera camera = PeripheryScene.NewCamera(made, new Color(0.5f, 0.5f, 0.5f, 1));
                if (c.marked)
                    camera.gameObject.AddComponent<OpaqueTintFilter>().tint = tint;
                else
                    camera.gameObject.AddComponent<TintFilter>().tint = tint;
                PeripheryScene.Draw(made, "late", PeripheryScene.Quad(made, 0.5f, new Color(0, 1, 0, 1)), late);

                CameraHost.Frame();
                int size = CameraHost.ScreenSize;
                Assert.AreEqual("128,0,0,255", CameraHost.Text(CameraHost.ScreenPixel(1, 1)), "marked " + c.marked);
                Assert.AreEqual(c.centre, CameraHost.Text(CameraHost.ScreenPixel(size / 2, size / 2)), "marked " + c.marked);
                PeripheryScene.DestroyAll(made);
            }
            Object.DestroyImmediate(tint);
            Object.DestroyImmediate(late);
        }
    }
}
