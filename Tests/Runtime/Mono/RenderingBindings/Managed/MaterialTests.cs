using System;
using NUnit.Framework;
using VaravEngine;
using VaravTests;
using Object = VaravEngine.Object;

namespace RenderingTests
{
    [TestFixture]
    public class MaterialTests
    {
        const string SetColorCall = "VaravEngine.Material::INTERNAL_CALL_SetColor";
        const string SetFloatCall = "VaravEngine.Material::SetFloat";
        const string PropertyToIDCall = "VaravEngine.Shader::PropertyToID";

        const string Source =
            "Shader \"Tests/Tinted\" { Properties { _Color (\"Main\", Color) = (1,1,1,1) _MainTex (\"Base\", 2D) = \"white\" {} " +
            "_Level (\"Level\", Float) = 0 } SubShader { Pass { Color [_Color] } } }";

        Material material;

        [SetUp]
        public void MakeMaterial()
        {
            material = new Material(Source);
            RecordedCalls.Take(SetColorCall);
            RecordedCalls.Take(SetFloatCall);
            RecordedCalls.Take(PropertyToIDCall);
            RenderingHost.TakeLog();
        }

        [TearDown]
        public void DestroyMaterial()
        {
            Object.DestroyImmediate(material);
        }

        // Integers are stored as floats and read back truncated toward zero.
        [TestCase(2.9f, 2)]
        [TestCase(-2.9f, -2)]
        [TestCase(0.5f, 0)]
        [TestCase(7f, 7)]
        public void AnIntegerReadsTheStoredFloatTruncated(float stored, int read)
        {
            material.SetFloat("_Level", stored);
            Assert.AreEqual(read, material.GetInt("_Level"));
            Assert.AreEqual(read, material.GetInt(Shader.PropertyToID("_Level")));
        }

        [Test]
        public void AnIntegerIsWrittenAsItsFloat()
        {
            material.SetInt("_Level", 7);
            Assert.AreEqual(7.0f, material.GetFloat("_Level"));
            int id = Shader.PropertyToID("_Level");
            material.SetInt(id, -3);
            Assert.AreEqual(-3.0f, material.GetFloat(id));
            Assert.AreEqual(new[] { "Material, " + id + ", 7", "Material, " + id + ", -3" }, RecordedCalls.Take(SetFloatCall));
        }

        [Test]
        public void ANameFormInternsTheNameAndCallsTheIdForm()
        {
            int id = Shader.PropertyToID("_Tint");
            RecordedCalls.Take(PropertyToIDCall);
            material.SetColor("_Tint", new Color(0.25f, 0.5f, 0.75f, 1));
            material.SetVector("_Tint", new Vector4(1, 2, 3, 4));
            material.SetVector(id, new Vector4(5, 6, 7, 8));
            Assert.AreEqual(new[] { "\"_Tint\"", "\"_Tint\"" }, RecordedCalls.Take(PropertyToIDCall));
            Assert.AreEqual(new[] { "Material, " + id + ", {0.25, 0.5, 0.75, 1}", "Material, " + id + ", {1, 2, 3, 4}",
                                    "Material, " + id + ", {5, 6, 7, 8}" },
                            RecordedCalls.Take(SetColorCall));
            Assert.AreEqual(new Vector4(5, 6, 7, 8), material.GetVector("_Tint"));
            Assert.AreEqual(new Color(5, 6, 7, 8), material.GetColor(id));
        }

        [Test]
        public void TheMainAccessorsAddressTheNamedProperties()
        {
            material.SetMainColor(new Color(0.5f, 0.25f, 0, 1));
            Assert.AreEqual(new Color(0.5f, 0.25f, 0, 1), material.GetColor("_Color"));
            material.SetColor("_Color", Color.Gray);
            Assert.AreEqual(Color.Gray, material.GetMainColor());

            material.SetMainTextureOffset(new Vector2(0.5f, 0.25f));
            Assert.AreEqual(new Vector2(0.5f, 0.25f), material.GetTextureOffset("_MainTex"));
            material.SetTextureScale("_MainTex", new Vector2(2, 3));
            Assert.AreEqual(new Vector2(2, 3), material.GetMainTextureScale());

            Texture2D texture = new Texture2D(2, 2);
            material.SetMainTexture(texture);
            Assert.AreSame(texture, material.GetTexture("_MainTex"));
            Assert.AreSame(texture, material.GetMainTexture());
            Object.DestroyImmediate(texture);
        }

        [Test]
        public void AMissingTagIsTheDefaultNeverNull()
        {
            Assert.AreEqual("", material.GetTag("NoSuchTag", true));
            Assert.AreEqual("", material.GetTag("NoSuchTag", false));
            Assert.AreEqual("fallback", material.GetTag("NoSuchTag", false, "fallback"));
        }

        [Test]
        public void ShaderKeywordsAreANewArrayOnEveryRead()
        {
            material.EnableKeyword("TINT_ON");
            string[] first = material.shaderKeywords;
            string[] second = material.shaderKeywords;
            Assert.AreNotSame(first, second);
            Assert.AreEqual(new[] { "TINT_ON" }, first);
            Assert.AreEqual(first, second);
        }

        [Test]
        public void TheFactoryAndTheCopyKeepTheShader()
        {
            Material made = Material.CreateFromShaderSource(Source);
            Assert.AreEqual("Tests/Tinted", made.shader.name);
            material.SetFloat("_Level", 4);
            Material copy = new Material(material);
            Assert.AreEqual(4f, copy.GetFloat("_Level"));
            Object.DestroyImmediate(made);
            Object.DestroyImmediate(copy);
        }

        [Test]
        public void ANullOrDestroyedMaterialRaisesNullReference()
        {
            Material none = null;
            Assert.Throws<NullReferenceException>(() => none.SetFloat(0, 1));
            Material gone = new Material(Source);
            Object.DestroyImmediate(gone);
            Assert.Throws<NullReferenceException>(() => gone.SetInt("_Level", 1));
            Assert.Throws<NullReferenceException>(() => gone.GetMainColor());
            Assert.Throws<NullReferenceException>(() => { string[] k = gone.shaderKeywords; });
        }
    }

    [TestFixture]
    public class ShaderTests
    {
        const string SetGlobalFloatCall = "VaravEngine.Shader::SetGlobalFloat";
        const string SetGlobalColorCall = "VaravEngine.Shader::INTERNAL_CALL_SetGlobalColor";

        [SetUp]
        public void ForgetCalls()
        {
            RecordedCalls.Take(SetGlobalFloatCall);
            RecordedCalls.Take(SetGlobalColorCall);
        }

        [Test]
        public void PropertyIdsAreStableAndNullIsMinusOne()
        {
            Assert.AreEqual(Shader.PropertyToID("_Glow"), Shader.PropertyToID("_Glow"));
            Assert.AreNotEqual(Shader.PropertyToID("_Glow"), Shader.PropertyToID("_Shine"));
            Assert.AreEqual(-1, Shader.PropertyToID(null));
        }

        [Test]
        public void GlobalIntegersAreFloatsAndGlobalVectorsColours()
        {
            int id = Shader.PropertyToID("_GlobalLevel");
            Shader.SetGlobalInt("_GlobalLevel", 3);
            Shader.SetGlobalInt(id, 16777217);
            Shader.SetGlobalFloat("_GlobalLevel", 3.0f);
            Assert.AreEqual(new[] { id + ", 3", id + ", 16777216", id + ", 3" }, RecordedCalls.Take(SetGlobalFloatCall));

            Shader.SetGlobalVector(id, new Vector4(1, 2, 3, 4));
            Shader.SetGlobalVector("_GlobalLevel", new Vector4(-1, 0, 0.5f, 1));
            Assert.AreEqual(new[] { id + ", {1, 2, 3, 4}", id + ", {-1, 0, 0.5, 1}" }, RecordedCalls.Take(SetGlobalColorCall));
        }

        [Test]
        public void FindingAnUnknownNameGivesNull()
        {
            Assert.IsNull(Shader.Find("Tests/NoSuchShader"));
        }
    }
}
