using System;
using System.Collections.Generic;
using NUnit.Framework;
using VaravEngine;
using Object = VaravEngine.Object;

namespace VaravTests
{
    // Shaders with programs for both OpenGL ES devices, made from one GLSL ES 1.0 text per stage:
    // the ES 3.0 program is the same text in that language's words.
    public static class BothDeviceShaders
    {
        static string Gles3Vertex(string text) { return text.Replace("attribute ", "in ").Replace("varying ", "out "); }

        static string Gles3Fragment(string text)
        {
            return "out mediump vec4 _glesFragColor;\n" +
                text.Replace("varying ", "in ").Replace("texture2D", "texture").Replace("gl_FragColor", "_glesFragColor");
        }

        // gles3Fragment, when given, is the ES 3.0 fragment text as it stands.
        public static string Make(string name, string properties, string tags, string vertex, string fragment, string gles3Fragment = null)
        {
            string es3 = gles3Fragment ?? Gles3Fragment(fragment);
            return "Shader \"" + name + "\" {\nProperties { " + properties + " }\nSubShader { " + tags +
                " Cull Off ZWrite Off ZTest Always Pass {\nProgram \"vp\" {\n" +
                "SubProgram \"gles \" {\n\"!!GLES\n#ifdef VERTEX\n" + vertex + "#endif\n#ifdef FRAGMENT\n" + fragment + "#endif\n\"\n}\n" +
                "SubProgram \"gles3\" {\n\"!!GLES3#version 300 es\n#ifdef VERTEX\n" + Gles3Vertex(vertex) + "#endif\n#ifdef FRAGMENT\n" + es3 +
                "#endif\n\"\n}\n}\n} }\nFallback Off\n}";
        }

        const string PositionOnly = @"attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main () { gl_Position = glstate_matrix_mvp * _glesVertex; }
";

        const string WithUVsAndColour = @"attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_uv0;
varying mediump vec2 v_uv1;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_color = _glesColor;
	v_uv0 = _glesMultiTexCoord0.xy;
	v_uv1 = _glesMultiTexCoord1.xy;
}
";

        // The colour property alone.
        public static string Colour(string name, string tags, string property = "_Color")
        {
            return Make(name, property + " (\"Colour\", Color) = (1,1,1,1)", tags, PositionOnly,
                "uniform lowp vec4 " + property + ";\nvoid main () { gl_FragColor = " + property + "; }\n");
        }

        // The texture times the vertex colour.
        public static readonly string TextureTimesVertexColour = Make("Tests/TextureTimesVertexColour", "_MainTex (\"Texture\", 2D) = \"white\" {}", "",
            WithUVsAndColour,
            "uniform sampler2D _MainTex;\nvarying lowp vec4 v_color;\nvarying mediump vec2 v_uv0;\nvarying mediump vec2 v_uv1;\n" +
            "void main () { gl_FragColor = texture2D(_MainTex, v_uv0) * v_color; }\n");

        // The texture where the second texture coordinates point: a multi-tap blit's second tap.
        public static readonly string SecondTap = Make("Tests/SecondTap", "_MainTex (\"Texture\", 2D) = \"white\" {}", "", WithUVsAndColour,
            "uniform sampler2D _MainTex;\nvarying lowp vec4 v_color;\nvarying mediump vec2 v_uv0;\nvarying mediump vec2 v_uv1;\n" +
            "void main () { gl_FragColor = texture2D(_MainTex, v_uv1); }\n");

        // Red into the first colour target, and on ES 3.0 green into the second.
        public static readonly string TwoTargets = Make("Tests/TwoTargets", "", "", PositionOnly,
            "void main () { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n",
            "layout(location = 0) out mediump vec4 _glesFragData[2];\n" +
            "void main () { _glesFragData[0] = vec4(1.0, 0.0, 0.0, 1.0); _glesFragData[1] = vec4(0.0, 1.0, 0.0, 1.0); }\n");
    }

    // Draws from scripts read back on the device: queued meshes with property blocks, textured
    // rectangles, multi-tap blits, replacement shaders, cube map textures and several colour targets.
    [TestFixture]
    public class GraphicsDrawTests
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

        static string Text(Color32 c) { return CameraHost.Text(c); }
        // A colour read back as floats, in whole bytes.
        static string Bytes(Color c)
        {
            return Math.Round(c.r * 255) + "," + Math.Round(c.g * 255) + "," + Math.Round(c.b * 255) + "," + Math.Round(c.a * 255);
        }
        static string Pixel(int x, int y) { return Text(CameraHost.ScreenPixel(x, y)); }

        // The unit square in the xy plane.
        Mesh Quad()
        {
            Mesh mesh = Keep(new Mesh());
            mesh.vertices = new[] { new Vector3(0, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0), new Vector3(1, 0, 0) };
            mesh.triangles = new[] { 0, 1, 2, 0, 2, 3 };
            return mesh;
        }

        Material ColourMaterial(string name, string tags, Color colour)
        {
            Material material = Keep(new Material(BothDeviceShaders.Colour(name, tags)));
            material.SetColor("_Color", colour);
            return material;
        }

        // Looking at the unit square, which fills its view.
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

        // The pixel the render texture holds, read through a readable texture.
        static string TexturePixel(RenderTexture texture, int x, int y)
        {
            RenderTexture previous = RenderTexture.active;
            RenderTexture.active = texture;
            Texture2D copy = new Texture2D(texture.width, texture.height, TextureFormat.ARGB32, false);
            copy.ReadPixels(new Rect(0, 0, texture.width, texture.height), 0, 0);
            string text = Text(copy.GetPixels32()[y * texture.width + x]);
            Object.DestroyImmediate(copy);
            RenderTexture.active = previous;
            return text;
        }

        // The queued renderer takes a copy of the block's values: what the block holds later does
        // not reach it, and a draw without a block shows the material's own colour.
        [Test]
        public void AQueuedDrawShowsItsPropertyBlockOverTheMaterial()
        {
            if (!CameraHost.Active)
                return;
            Mesh mesh = Quad();
            Material material = ColourMaterial("Tests/Colour", "", new Color(1, 0, 0, 1));
            Camera camera = UnitSquareCamera();
            int middle = CameraHost.ScreenSize / 2;

            MaterialPropertyBlock block = new MaterialPropertyBlock();
            block.AddColor("_Color", new Color(0, 1, 0, 1));
            Graphics.DrawMesh(mesh, Matrix4x4.Identity, material, 0, camera, 0, block);
            block.Clear();
            block.AddColor("_Color", new Color(0, 0, 1, 1));
            camera.Render();
            Assert.AreEqual("0,255,0,255", Pixel(middle, middle), "with the block as it was queued");

            Graphics.DrawMesh(mesh, new Vector3(0, 0, 0), Quaternion.Identity, material, 0, camera, 0, null);
            camera.Render();
            Assert.AreEqual("255,0,0,255", Pixel(middle, middle), "without a block");
        }

        // Once a pass is set, the immediate draws take their mesh as their subject: a missing one raises.
        [Test]
        public void DrawMeshNowAfterASetPassRaisesForAMissingMesh()
        {
            if (!CameraHost.Active)
                return;
            Material material = ColourMaterial("Tests/Colour", "", new Color(1, 0, 0, 1));
            Assert.IsTrue(material.SetPass(0));
            Mesh gone = new Mesh();
            Object.DestroyImmediate(gone);
            Assert.Throws<NullReferenceException>(() => Graphics.DrawMeshNow(null, Matrix4x4.Identity));
            Assert.Throws<NullReferenceException>(() => Graphics.DrawMeshNow(gone, Vector3.Zero, Quaternion.Identity));
        }

        // In GUI pixels from the top left: the rectangle over the left half, in the texture times
        // the colour; the right half keeps the clear colour.
        [Test]
        public void DrawTextureDrawsTheRectangleInItsColourWithTheMaterial()
        {
            if (!CameraHost.Active)
                return;
            int size = CameraHost.ScreenSize;
            Texture2D white = Keep(new Texture2D(2, 2, TextureFormat.RGBA32, false));
            white.SetPixels32(new[] { new Color32(255, 255, 255, 255), new Color32(255, 255, 255, 255), new Color32(255, 255, 255, 255),
                new Color32(255, 255, 255, 255) });
            white.Apply();
            Material material = Keep(new Material(BothDeviceShaders.TextureTimesVertexColour));
            GL.Clear(true, true, Color.Black);
            GL.PushMatrix();
            GL.LoadPixelMatrix(0, size, size, 0);
            Graphics.DrawTexture(new Rect(0, 0, size / 2, size), white, new Rect(0, 0, 1, 1), 0, 0, 0, 0, new Color(1, 0, 1, 1), material);
            GL.PopMatrix();
            Assert.AreEqual("255,0,255,255", Pixel(size / 4, size / 2), "inside");
            Assert.AreEqual("0,0,0,255", Pixel(3 * size / 4, size / 2), "outside");
        }

        // A source of two texels, red then blue, point-sampled and clamped: the second tap, one
        // texel to the right, shows blue where the first tap would show red.
        [Test]
        public void BlitMultiTapHandsEachTapItsOffsetInTexels()
        {
            if (!CameraHost.Active)
                return;
            Texture2D source = Keep(new Texture2D(2, 1, TextureFormat.RGBA32, false));
            source.filterMode = FilterMode.Point;
            source.wrapMode = TextureWrapMode.Clamp;
            source.SetPixels32(new[] { new Color32(255, 0, 0, 255), new Color32(0, 0, 255, 255) });
            source.Apply();
            RenderTexture target = Keep(new RenderTexture(2, 1, 0));
            Material material = Keep(new Material(BothDeviceShaders.SecondTap));
            Graphics.BlitMultiTap(source, target, material, new Vector2(0, 0), new Vector2(1, 0));
            Assert.AreEqual("0,0,255,255", TexturePixel(target, 0, 0), "left: the texel to its right");
            Assert.AreEqual("0,0,255,255", TexturePixel(target, 1, 0), "right: clamped at the edge");
            RenderingHost.TakeLog();
            Graphics.BlitMultiTap(source, target, null, new Vector2(0, 0));
            Assert.Contains("Graphics.BlitMultiTap: material is null", RenderingHost.TakeLog());
        }

        // Without a tag every object draws with the replacement; with one, only objects whose
        // shader has that tag's value in some subshader of the replacement draw at all.
        [TestCase("", "0,0,255,255")]
        [TestCase("RenderType", "0,0,255,255")]
        [TestCase("Kind", "0,0,0,255")]
        public void RenderWithShaderDrawsTheSceneWithTheReplacement(string tag, string expected)
        {
            if (!CameraHost.Active)
                return;
            Camera camera = UnitSquareCamera();
            GameObject quad = Keep(new GameObject("quad"));
            quad.AddComponent<MeshFilter>().mesh = Quad();
            quad.AddComponent<MeshRenderer>().material = ColourMaterial("Tests/RedOpaque", "Tags { \"RenderType\"=\"Opaque\" }", new Color(1, 0, 0, 1));
            // The replacement reads the object's material first: its colour is a global of its own.
            Shader replacement =
                Keep(new Material(BothDeviceShaders.Colour("Tests/BlueOpaque", "Tags { \"RenderType\"=\"Opaque\" }", "_ReplacedColor"))).shader;
            Shader.SetGlobalColor("_ReplacedColor", new Color(0, 0, 1, 1));
            int middle = CameraHost.ScreenSize / 2;

            camera.Render();
            Assert.AreEqual("255,0,0,255", Pixel(middle, middle), "its own shader");
            camera.RenderWithShader(replacement, tag);
            Assert.AreEqual(expected, Pixel(middle, middle), "replaced");
            camera.Render();
            Assert.AreEqual("255,0,0,255", Pixel(middle, middle), "a plain render afterwards");
        }

        // A camera inside a box of six coloured walls, one behind each face of its cube map.
        Camera CameraInColouredBox(Color[] walls)
        {
            GameObject go = Keep(new GameObject("inside"));
            Camera camera = go.AddComponent<Camera>();
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.Black;
            camera.nearClipPlane = 0.1f;
            camera.farClipPlane = 10;
            camera.enabled = false;
            // Outward normals of +X, -X, +Y, -Y, +Z, -Z; each wall a quad at distance 1 facing the camera.
            Vector3[] normals = { new Vector3(1, 0, 0), new Vector3(-1, 0, 0), new Vector3(0, 1, 0), new Vector3(0, -1, 0), new Vector3(0, 0, 1),
                new Vector3(0, 0, -1) };
            for (int i = 0; i < 6; ++i)
            {
                GameObject wall = Keep(new GameObject("wall" + i));
                Mesh mesh = Keep(new Mesh());
                Vector3 n = normals[i];
                Vector3 u = Math.Abs(n.y) > 0.5f ? new Vector3(1, 0, 0) : new Vector3(0, 1, 0);
                Vector3 v = Vector3.Cross(n, u);
                mesh.vertices = new[] { n - u * 2 - v * 2, n - u * 2 + v * 2, n + u * 2 + v * 2, n + u * 2 - v * 2 };
                mesh.triangles = new[] { 0, 1, 2, 0, 2, 3 };
                mesh.RecalculateBounds();
                wall.AddComponent<MeshFilter>().mesh = mesh;
                wall.AddComponent<MeshRenderer>().material = ColourMaterial("Tests/Wall" + i, "", walls[i]);
            }
            return camera;
        }

        static readonly Color[] WallColours = {
            new Color(1, 0, 0, 1), new Color(0, 1, 0, 1), new Color(0, 0, 1, 1), new Color(1, 1, 0, 1), new Color(0, 1, 1, 1), new Color(1, 0, 1, 1) };

        static string WallText(int face) { return Text(WallColours[face]); }


        // Every face of the mask sees its own wall; the faces outside it keep what they held.
        [Test]
        public void RenderToCubemapFillsTheFacesOfTheMaskOfACubeMapTexture()
        {
            if (!CameraHost.Active)
                return;
            Camera camera = CameraInColouredBox(WallColours);
            Cubemap cube = Keep(new Cubemap(8, TextureFormat.ARGB32, false));
            Color grey = new Color32(128, 128, 128, 255);
            for (int face = 0; face < 6; ++face)
            {
                Color[] fill = new Color[64];
                for (int i = 0; i < fill.Length; ++i)
                    fill[i] = grey;
                cube.SetPixels(fill, (CubemapFace)face);
            }
            cube.Apply();
            const int mask = (1 << 0) | (1 << 3) | (1 << 4);
            Assert.IsTrue(camera.RenderToCubemap(cube, mask));
            for (int face = 0; face < 6; ++face)
            {
                string expected = (mask & (1 << face)) != 0 ? WallText(face) : "128,128,128,255";
                Assert.AreEqual(expected, Bytes(cube.GetPixel((CubemapFace)face, 4, 4)), "face " + face);
            }
            RenderingHost.TakeLog();

            Cubemap alpha = Keep(new Cubemap(8, TextureFormat.Alpha8, false));
            Assert.IsFalse(camera.RenderToCubemap(alpha));
            Assert.Contains("Unsupported cubemap format - needs to be ARGB32 or RGB24", RenderingHost.TakeLog());
        }

        // The middle pixel of one face of a cube render texture, read with that face bound.
        static string CubeFacePixel(RenderTexture cube, int face)
        {
            Graphics.SetRenderTarget(cube, 0, face);
            Texture2D copy = new Texture2D(cube.width, cube.height, TextureFormat.ARGB32, false);
            copy.ReadPixels(new Rect(0, 0, cube.width, cube.height), 0, 0);
            string text = Text(copy.GetPixels32()[(cube.height / 2) * cube.width + cube.width / 2]);
            Object.DestroyImmediate(copy);
            RenderTexture.active = null;
            return text;
        }

        // Rendered into a cube render texture, each face of the mask sees its own wall, not only the
        // camera's clear; the faces outside it keep what they held. The camera's own target is
        // untouched afterwards.
        [Test]
        public void RenderToCubemapDrawsTheSceneIntoTheFacesOfACubeRenderTexture()
        {
            if (!CameraHost.Active)
                return;
            Camera camera = CameraInColouredBox(WallColours);
            RenderTexture cube = Keep(new RenderTexture(8, 8, 16));
            cube.isCubemap = true;
            Assert.IsTrue(cube.Create());
            for (int face = 0; face < 6; ++face)
            {
                Graphics.SetRenderTarget(cube, 0, face);
                GL.Clear(true, true, new Color32(128, 128, 128, 255));
            }
            RenderTexture.active = null;
            const int mask = (1 << 1) | (1 << 2) | (1 << 5);
            Assert.IsTrue(camera.RenderToCubemap(cube, mask));
            Assert.IsNull(camera.targetTexture);
            for (int face = 0; face < 6; ++face)
            {
                string expected = (mask & (1 << face)) != 0 ? WallText(face) : "128,128,128,255";
                Assert.AreEqual(expected, CubeFacePixel(cube, face), "face " + face);
            }
            Assert.IsTrue(camera.RenderToCubemap(cube));
            for (int face = 0; face < 6; ++face)
                Assert.AreEqual(WallText(face), CubeFacePixel(cube, face), "every face, face " + face);
            // The faces' field of view of 90 was the renders' own.
            Assert.AreEqual(60, camera.fieldOfView, 1e-4);
            // No face at all still answers true.
            Graphics.SetRenderTarget(cube, 0, 3);
            GL.Clear(true, true, new Color32(128, 128, 128, 255));
            Assert.IsTrue(camera.RenderToCubemap(cube, 0));
            Assert.AreEqual("128,128,128,255", CubeFacePixel(cube, 3), "no face");

            RenderTexture flat = Keep(new RenderTexture(8, 8, 16));
            RenderingHost.TakeLog();
            Assert.IsFalse(camera.RenderToCubemap(flat));
            Assert.Contains("Render texture must be a cubemap", RenderingHost.TakeLog());
        }

        // The camera's target is two colour buffers of two textures with the first one's depth: the
        // camera binds them all, not the first texture's own surfaces.
        [Test]
        public void ACameraWithTwoColourBuffersDrawsIntoBoth()
        {
            if (!CameraHost.Active)
                return;
            Camera camera = UnitSquareCamera();
            GameObject quad = Keep(new GameObject("quad"));
            quad.AddComponent<MeshFilter>().mesh = Quad();
            quad.AddComponent<MeshRenderer>().material = Keep(new Material(BothDeviceShaders.TwoTargets));
            RenderTexture first = Keep(new RenderTexture(4, 4, 16));
            RenderTexture second = Keep(new RenderTexture(4, 4, 0));
            first.Create();
            second.Create();
            RenderTexture.active = second;
            GL.Clear(true, true, new Color(0, 0, 1, 1));
            RenderTexture.active = null;
            camera.SetTargetBuffers(new[] { first.colorBuffer, second.colorBuffer }, first.depthBuffer);
            camera.Render();
            Assert.AreEqual("255,0,0,255", TexturePixel(first, 2, 2), "first");
            if (CameraHost.DrawsTwoColorTargets)
                Assert.AreEqual("0,255,0,255", TexturePixel(second, 2, 2), "second");
        }
    }
}
