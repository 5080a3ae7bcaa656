using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using NUnit.Framework;
using VaravEngine;
using Object = VaravEngine.Object;

namespace VaravTests
{
    // The shaders of these cases, with programs for both OpenGL ES devices.
    public static class TestShaders
    {
        // The vertex colour, drawn over everything.
        public static readonly string VertexColour = BothDeviceShaders.Make("Tests/VertexColour", "", "", @"attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 v_color;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_color = _glesColor;
}
", "varying lowp vec4 v_color;\nvoid main () { gl_FragColor = v_color; }\n");

        // The texture times the colour property: a tint for blits.
        public static readonly string Tint = BothDeviceShaders.Make("Tests/Tint",
            "_MainTex (\"Texture\", 2D) = \"white\" {} _Color (\"Colour\", Color) = (1,1,1,1)", "", @"attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying mediump vec2 v_uv;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_uv = _glesMultiTexCoord0.xy;
}
", "uniform sampler2D _MainTex;\nuniform lowp vec4 _Color;\nvarying mediump vec2 v_uv;\n" +
            "void main () { gl_FragColor = texture2D(_MainTex, v_uv) * _Color; }\n");
    }

    [TestFixture]
    public class GraphicsTests
    {
        List<Object> made = new List<Object>();

        T Keep<T>(T o) where T : Object
        {
            made.Add(o);
            return o;
        }

        [TearDown]
        public void TearDown()
        {
            RenderTexture.active = null;
            foreach (Object o in made)
            {
                GameObject go = o as GameObject;
                if (go != null)
                    go.SetActive(false);
                Object.DestroyImmediate(o);
            }
            made.Clear();
        }

        static string Pixel(int x, int y) { return CameraHost.Text(CameraHost.ScreenPixel(x, y)); }

        // The runtime's size of each argument block is what the native side reads: the two mesh
        // blocks hold no references; the texture block's two references are pointer-sized.
        [TestCase("Internal_DrawMeshTRArguments", 44, new[] { "layer", "submeshIndex", "rotation", "position", "castShadows", "receiveShadows" })]
        [TestCase("Internal_DrawMeshMatrixArguments", 80, new[] { "layer", "submeshIndex", "matrix", "castShadows", "receiveShadows" })]
        public void MeshArgumentBlocksAreLaidOutInOrderWithoutGaps(string name, int size, string[] fields)
        {
            if (!CameraHost.Active)
                return;
            Type type = typeof(Graphics).Assembly.GetType("VaravEngine." + name);
            Assert.AreEqual(size, Marshal.SizeOf(type));
            int offset = 0;
            foreach (string field in fields)
            {
                Assert.AreEqual(offset, (int)Marshal.OffsetOf(type, field), field);
                offset += Marshal.SizeOf(type.GetField(field).FieldType);
            }
            Assert.AreEqual(size, offset);
        }

        // A 2 x 2 texture of four colours, point-sampled.
        Texture2D Quadrants()
        {
            Texture2D texture = Keep(new Texture2D(2, 2, TextureFormat.RGBA32, false));
            texture.filterMode = FilterMode.Point;
            texture.SetPixels32(new[] { new Color32(255, 0, 0, 255), new Color32(0, 255, 0, 255), new Color32(0, 0, 255, 255), new Color32(255, 255, 255, 255) });
            texture.Apply();
            return texture;
        }

        [Test]
        public void BlitIntoARenderTextureThenReadPixelsGivesTheTexelsBack()
        {
            if (!CameraHost.Active)
                return;
            Texture2D source = Quadrants();
            RenderTexture target = Keep(new RenderTexture(2, 2, 0));
            Graphics.Blit(source, target);
            RenderTexture.active = target;
            Texture2D copy = Keep(new Texture2D(2, 2, TextureFormat.ARGB32, false));
            copy.SetPixels32(new Color32[4]);
            copy.ReadPixels(new Rect(0, 0, 2, 2), 0, 0);
            copy.Apply();
            Assert.AreEqual(Array.ConvertAll(source.GetPixels32(), CameraHost.Text), Array.ConvertAll(copy.GetPixels32(), CameraHost.Text));
        }

        // Two submeshes, each a quad over half of the unit square in its own vertex colour: the
        // left one red, the right one blue.
        Mesh TwoHalves()
        {
            Mesh mesh = Keep(new Mesh());
            mesh.vertices = new[] {
                new Vector3(0, 0, 0), new Vector3(0, 1, 0), new Vector3(0.5f, 1, 0), new Vector3(0.5f, 0, 0),
                new Vector3(0.5f, 0, 0), new Vector3(0.5f, 1, 0), new Vector3(1, 1, 0), new Vector3(1, 0, 0) };
            Color32 red = new Color32(255, 0, 0, 255), blue = new Color32(0, 0, 255, 255);
            mesh.colors32 = new[] { red, red, red, red, blue, blue, blue, blue };
            mesh.subMeshCount = 2;
            mesh.SetTriangles(new[] { 0, 1, 2, 0, 2, 3 }, 0);
            mesh.SetTriangles(new[] { 4, 5, 6, 4, 6, 7 }, 1);
            return mesh;
        }

        // The camera sees the unit square over the whole screen.
        Camera UnitSquareCamera()
        {
            GameObject go = Keep(new GameObject("unit"));
            Camera camera = go.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 0.5f;
            camera.transform.position = new Vector3(0.5f, 0.5f, -1);
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.Black;
            return camera;
        }

        // Submesh 5 of two: the queued draw takes submesh 0, the immediate draw the last one.
        [Test]
        public void ASubmeshPastTheLastIsTheFirstWhenQueuedAndTheLastWhenImmediate()
        {
            if (!CameraHost.Active)
                return;
            Mesh mesh = TwoHalves();
            Material material = Keep(new Material(TestShaders.VertexColour));
            Camera camera = UnitSquareCamera();
            int size = CameraHost.ScreenSize;

            Graphics.DrawMesh(mesh, Matrix4x4.Identity, material, 0, camera, 5);
            camera.Render();
            Assert.AreEqual("255,0,0,255", Pixel(size / 4, size / 2), "queued: left half");
            Assert.AreEqual("0,0,0,255", Pixel(3 * size / 4, size / 2), "queued: right half");
            // The queued draw was for that render only.
            camera.Render();
            Assert.AreEqual("0,0,0,255", Pixel(size / 4, size / 2), "the next render");

            GL.Clear(true, true, Color.Black);
            GL.PushMatrix();
            GL.LoadOrtho();
            Assert.IsTrue(material.SetPass(0));
            Graphics.DrawMeshNow(mesh, Matrix4x4.Identity, 5);
            GL.PopMatrix();
            Assert.AreEqual("0,0,0,255", Pixel(size / 4, size / 2), "immediate: left half");
            Assert.AreEqual("0,0,255,255", Pixel(3 * size / 4, size / 2), "immediate: right half");
        }

        // Without an index every submesh is drawn; the position form places the mesh.
        [Test]
        public void DrawMeshNowWithoutAnIndexDrawsEverySubmesh()
        {
            if (!CameraHost.Active)
                return;
            Mesh mesh = TwoHalves();
            Material material = Keep(new Material(TestShaders.VertexColour));
            int size = CameraHost.ScreenSize;
            GL.Clear(true, true, Color.Black);
            GL.PushMatrix();
            GL.LoadOrtho();
            material.SetPass(0);
            Graphics.DrawMeshNow(mesh, new Vector3(0, 0, 0), Quaternion.Identity);
            GL.PopMatrix();
            Assert.AreEqual("255,0,0,255", Pixel(size / 4, size / 2));
            Assert.AreEqual("0,0,255,255", Pixel(3 * size / 4, size / 2));
        }

        // A camera's culling mask decides which queued draws it sees.
        [TestCase(0, "255,0,0,255")]
        [TestCase(9, "0,0,0,255")]
        public void AQueuedDrawForEveryCameraShowsOnlyOnItsLayers(int layer, string expected)
        {
            if (!CameraHost.Active)
                return;
            Mesh mesh = TwoHalves();
            Material material = Keep(new Material(TestShaders.VertexColour));
            Camera camera = UnitSquareCamera();
            camera.cullingMask = ~(1 << 9);
            Graphics.DrawMesh(mesh, Vector3.Zero, Quaternion.Identity, material, layer);
            // A whole frame: the draws for every camera go at its end.
            CameraHost.Frame();
            Assert.AreEqual(expected, Pixel(CameraHost.ScreenSize / 4, CameraHost.ScreenSize / 2));
        }
    }
}
