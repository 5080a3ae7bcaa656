using System.Globalization;
using System.Reflection;
using VaravEngine;

namespace RenderingScripts
{
    public static class Shaders
    {
        // Two fixed-function passes.
        public const string TwoPasses = "Shader \"Two\" { SubShader { Pass { Color (1,0,0,1) } Pass { Color (0,1,0,1) } } }";

        // The vertex colour with the first uv's x in red, for both OpenGL ES devices.
        public static readonly string VertexColour = VaravTests.BothDeviceShaders.Make("VertexColour", "", "", @"attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_uv;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_color = _glesColor;
	v_uv = _glesMultiTexCoord0.xy;
}
", "varying lowp vec4 v_color;\nvarying mediump vec2 v_uv;\nvoid main () { gl_FragColor = vec4(v_uv.x, v_color.g, v_color.b, 1.0); }\n");
    }

    public static class RendererCases
    {
        static string F(float value)
        {
            return value.ToString("0.#####", CultureInfo.InvariantCulture);
        }

        public static GameObject NewRendererObject(string name)
        {
            return new GameObject(name, typeof(MeshFilter), typeof(MeshRenderer));
        }

        public static string SortingOrderIsSixteenBits()
        {
            Renderer renderer = NewRendererObject("sorting").GetComponent<MeshRenderer>();
            renderer.sortingOrder = 40000;
            return renderer.sortingOrder.ToString();
        }

        public static string RenderBeforeAnySetPass()
        {
            Renderer renderer = NewRendererObject("early").GetComponent<MeshRenderer>();
            renderer.Render(0);
            return "ok";
        }

        public static string MaterialInstanceIsMadeOnce()
        {
            Renderer renderer = NewRendererObject("instanced").GetComponent<MeshRenderer>();
            Material shared = new Material(Shaders.TwoPasses);
            shared.name = "shared";
            renderer.sharedMaterial = shared;
            Material first = renderer.material;
            Material second = renderer.material;
            return first.name + " " + (first == second) + " " + (first != shared) + " " + (renderer.sharedMaterial == first) + " " +
                   renderer.sharedMaterials.Length;
        }

        public static string MaterialArrays()
        {
            Renderer renderer = NewRendererObject("arrays").GetComponent<MeshRenderer>();
            string empty = (renderer.sharedMaterial == null).ToString();
            Material a = new Material(Shaders.TwoPasses);
            renderer.sharedMaterials = new Material[] { a, null, a };
            renderer.material = null;
            Material[] read = renderer.sharedMaterials;
            return empty + " " + read.Length + " " + (read[0] == null) + " " + (read[1] == null) + " " + (read[2] == a) + " " +
                   Trace.Raises(() => renderer.sharedMaterials = null);
        }

        public static string PropertyBlocks()
        {
            Renderer renderer = NewRendererObject("blocks").GetComponent<MeshRenderer>();
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            block.AddFloat("_Shininess", 0.5f);
            renderer.SetPropertyBlock(block);
            MaterialPropertyBlock read = new MaterialPropertyBlock();
            renderer.GetPropertyBlock(read);
            string copied = F(read.GetFloat("_Shininess"));
            renderer.SetPropertyBlock(null);
            renderer.GetPropertyBlock(read);
            return copied + " " + F(read.GetFloat("_Shininess")) + " " + Trace.Raises(() => renderer.GetPropertyBlock(null));
        }

        public static string TextColourAndAlignment(GameObject holder)
        {
            TextMesh text = holder.GetComponent<TextMesh>();
            text.color = new Color(1.2f, 0.5f, -1.0f, 0.25f);
            Color read = text.color;
            text.alignment = (TextAlignment)65537;
            text.anchor = (TextAnchor)(-65536 + 4);
            return F(read.r) + " " + F(read.g) + " " + F(read.b) + " " + F(read.a) + " " + (int)text.alignment + " " + (int)text.anchor;
        }

        public static string TextFont(GameObject holder)
        {
            TextMesh text = holder.GetComponent<TextMesh>();
            Font font = text.font;
            return font == null ? "null" : font.GetInstanceID().ToString();
        }

        public static string SameTextTwice(GameObject holder)
        {
            TextMesh text = holder.GetComponent<TextMesh>();
            text.text = "Lamp";
            text.text = "Lamp";
            return text.text;
        }
    }

    public static class MaterialCases
    {
        static string F(float value)
        {
            return value.ToString("0.#####", CultureInfo.InvariantCulture);
        }

        public static Material Two()
        {
            Material material = new Material(Shaders.TwoPasses);
            material.name = "pair";
            return material;
        }

        public static string SetPassOutOfRange(Material material)
        {
            return material.passCount + " " + material.SetPass(2) + " " + material.SetPass(-1);
        }

        public static string SetPassInRange(Material material)
        {
            return material.SetPass(1).ToString();
        }

        public static string NullShaderGivesTheErrorShader(Material material)
        {
            material.shader = null;
            Shader shader = material.shader;
            return shader == null ? "null" : shader.GetInstanceID().ToString();
        }

        public static string LerpClamps()
        {
            Material a = Two();
            Material b = Two();
            Material c = Two();
            a.SetFloat("_Value", 2);
            b.SetFloat("_Value", 4);
            c.Lerp(a, b, 1.5f);
            string high = F(c.GetFloat("_Value"));
            c.Lerp(a, b, -1);
            string low = F(c.GetFloat("_Value"));
            c.Lerp(a, b, 0.25f);
            return high + " " + low + " " + F(c.GetFloat("_Value")) + " " + Trace.Raises(() => c.Lerp(null, b, 0));
        }

        public static string CopyFromNull()
        {
            Material material = Two();
            material.SetFloat("_Value", 3);
            material.CopyPropertiesFromMaterial(null);
            return F(material.GetFloat("_Value"));
        }

        public static string Properties()
        {
            Material material = Two();
            material.SetColor("_Tint", new Color(0.25f, 0.5f, 1, 0.5f));
            Color c = material.GetColor("_Tint");
            Color absent = material.GetColor("_Absent");
            Matrix4x4 m = material.GetMatrix("_Absent");
            material.SetTextureOffset("_MainTex", new Vector2(0.5f, 0.25f));
            Vector2 offset = material.GetTextureOffset("_MainTex");
            Vector2 scale = material.GetTextureScale("_NoTex");
            material.shaderKeywords = new string[] { "KEY_A", "KEY_B" };
            return F(c.r) + " " + F(c.g) + " " + F(c.b) + " " + F(c.a) + " | " + F(absent.a) + " " + F(m.m00) + F(m.m01) + F(m.m33) + " | " +
                   F(offset.x) + " " + F(offset.y) + " " + F(scale.x) + " | " + string.Join(",", material.shaderKeywords) + " " +
                   material.HasProperty("_Tint") + " " + material.HasProperty("_Nothing");
        }

        public static string FindDecal()
        {
            Shader found = Shader.Find(" Decal");
            return found == null ? "null" : found.GetInstanceID().ToString();
        }

        public static string SetGlobalColor()
        {
            Shader.SetGlobalColor("_GlobalTint", new Color(0.5f, 0.25f, 0.125f, 0.5f));
            return Shader.PropertyToID("_GlobalTint").ToString();
        }

        public static string GlobalTextureEnvironments()
        {
            Shader.SetGlobalTexGenMode("_NeverSet", TexGenMode.SphereMap);
            Shader.SetGlobalTextureMatrixName("_AlsoNeverSet", "_Matrix");
            Shader.SetGlobalTextureMatrixName("", "_Matrix");
            Shader.SetGlobalTextureMatrixName("_AlsoNeverSet", "");
            return "ok";
        }
    }

    public static class BlockCases
    {
        static string F(float value)
        {
            return value.ToString("0.#####", CultureInfo.InvariantCulture);
        }

        static void Release(MaterialPropertyBlock block)
        {
            typeof(MaterialPropertyBlock).GetMethod("DestroyBlock", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(block, null);
        }

        public static string AddsKeepEveryValue()
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            block.AddFloat("_Value", 1);
            block.AddFloat("_Value", 2);
            block.AddVector("_Vector", new Vector4(1, 2, 3, 4));
            Matrix4x4 identity = block.GetMatrix("_Vector");
            string read = F(block.GetFloat("_Value")) + " " + F(block.GetFloat("_Vector")) + " " + F(identity.m00) + F(identity.m11) + " " +
                          F(block.GetVector("_Vector").w) + " " + (block.GetTexture("_Value") == null);
            block.Clear();
            return read + " | " + F(block.GetFloat("_Value")) + " " + F(block.GetVector("_Vector").w);
        }

        public static string ColourInLinearSpace()
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            block.AddColor("_Tint", new Color(0.5f, 0.5f, 0.5f, 0.5f));
            Vector4 stored = block.GetVector("_Tint");
            return F(stored.x) + " " + F(stored.w);
        }

        public static string ReleasedBlock()
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            Release(block);
            return Trace.Raises(() => block.GetFloat("_Value")) + " | " + Trace.Raises(() => block.AddTexture("_MainTex", null)) + " | " +
                   Trace.Raises(() => block.AddFloat("_Value", 1));
        }
    }

    // Draws a quad of its own with the vertex-colour material in its first frame's Update.
    public class QuadDrawer : MonoBehaviour
    {
        void Update()
        {
            Trace.Add(Draw(gameObject));
            enabled = false;
        }

        public static string Draw(GameObject gameObject)
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { new Vector3(-0.5f, -0.5f, 0), new Vector3(-0.5f, 0.5f, 0), new Vector3(0.5f, 0.5f, 0), new Vector3(0.5f, -0.5f, 0) };
            mesh.uv = new Vector2[] { new Vector2(0, 0), new Vector2(0, 1), new Vector2(1, 1), new Vector2(1, 0) };
            Color32 green = new Color32(0, 255, 0, 255);
            mesh.colors32 = new Color32[] { green, green, green, green };
            mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
            gameObject.AddComponent(typeof(MeshFilter));
            gameObject.AddComponent(typeof(MeshRenderer));
            gameObject.GetComponent<MeshFilter>().sharedMesh = mesh;
            Renderer renderer = gameObject.GetComponent<MeshRenderer>();
            Material material = new Material(Shaders.VertexColour);
            renderer.sharedMaterial = material;
            bool set = material.SetPass(0);
            renderer.Render(0);
            return "drawn " + set;
        }
    }
}
