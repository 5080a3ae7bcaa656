using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using NUnit.Framework;
using VaravEngine;
using Object = VaravEngine.Object;

namespace VaravTests
{
    // What the host gives the procedural cases: a material of the kit's fixture package (inputs
    // "colour", a float4 defaulting to 0.25, 0.5, 0.75, 1, and "$outputsize"; RAW outputs "output10"
    // following the colour and "output11" a fixed green, both 4 x 4), and the framebuffer's pixels.
    public static class ProceduralHost
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern ProceduralMaterial NewMaterial(Shader shader);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string FramebufferPixel(int x, int y);
    }

    [TestFixture]
    public class ProceduralMaterialTests
    {
        List<Object> made = new List<Object>();

        ProceduralMaterial NewMaterial()
        {
            Material plain = new Material(BothDeviceShaders.TextureTimesVertexColour);
            made.Add(plain);
            ProceduralMaterial material = ProceduralHost.NewMaterial(plain.shader);
            made.Add(material);
            return material;
        }

        [TearDown]
        public void TearDown()
        {
            foreach (Object o in made)
                Object.DestroyImmediate(o);
            made.Clear();
        }

        static string Text(Color32 c) { return c.r + "," + c.g + "," + c.b + "," + c.a; }

        // The quad over the left half of the screen, drawn with the procedural material.
        static string DrawAndRead(ProceduralMaterial material, Texture texture)
        {
            // The program's pbuffer.
            const int size = 32;
            GL.Viewport(new Rect(0, 0, size, size));
            GL.Clear(true, true, Color.Black);
            GL.PushMatrix();
            GL.LoadPixelMatrix(0, size, size, 0);
            Graphics.DrawTexture(new Rect(0, 0, size / 2, size), texture, new Rect(0, 0, 1, 1), 0, 0, 0, 0, new Color(1, 1, 1, 1), material);
            GL.PopMatrix();
            return ProceduralHost.FramebufferPixel(size / 4, size / 2) + " / " + ProceduralHost.FramebufferPixel(3 * size / 4, size / 2);
        }

        // Generated on the worker, uploaded on the main thread while the script waits, drawn here.
        [Test]
        public void AGeneratedOutputIsDrawnInTheKitsColour()
        {
            ProceduralMaterial material = NewMaterial();
            material.RebuildTexturesImmediately();
            Assert.IsFalse(material.isProcessing);
            ProceduralTexture output = material.GetGeneratedTexture("output10");
            Assert.IsNotNull(output);
            Assert.IsTrue(output.HasBeenGenerated());
            Assert.AreEqual("64,128,191,255", Text(RenderingHost.ReadTexturePixel(output, 0, 0)), "the device texture");
            Assert.AreEqual("64,128,191,255 / 0,0,0,255", DrawAndRead(material, output));

            material.SetProceduralColor("colour", new Color(1, 0, 0, 1));
            Assert.AreEqual(0.25f, material.GetProceduralColor("colour").r, "until the worker takes the job");
            material.RebuildTexturesImmediately();
            Assert.AreEqual(1.0f, material.GetProceduralColor("colour").r);
            Assert.AreEqual("255,0,0,255 / 0,0,0,255", DrawAndRead(material, output));
        }

        [Test]
        public void InputsAreDescribedAndReadByName()
        {
            ProceduralMaterial material = NewMaterial();
            ProceduralPropertyDescription[] descriptions = material.GetProceduralPropertyDescriptions();
            Assert.AreEqual(2, descriptions.Length);
            Assert.AreEqual("colour", descriptions[0].name);
            Assert.AreEqual("Colour", descriptions[0].label);
            Assert.AreEqual(ProceduralPropertyType.Color4, descriptions[0].type);
            Assert.IsFalse(descriptions[0].hasRange);
            Assert.AreEqual(new[] { "R", "G", "B", "A" }, descriptions[0].componentLabels);
            Assert.IsNotNull(descriptions[0].enumOptions);
            Assert.AreEqual(0, descriptions[0].enumOptions.Length);
            Assert.AreEqual("$outputsize", descriptions[1].name);

            Assert.IsTrue(material.HasProceduralProperty("colour"));
            Assert.IsFalse(material.HasProceduralProperty("absent"));
            Assert.AreEqual(0.5f, material.GetProceduralVector("colour").y);
            Assert.AreEqual(-1, material.GetProceduralEnum("colour"), "not an enumeration");
            Assert.AreEqual(-1, material.GetProceduralEnum("absent"));
            Assert.AreEqual(0.0f, material.GetProceduralFloat("absent"));
            Assert.IsNull(material.GetProceduralTexture("colour"), "not an image input");
            Assert.IsFalse(material.IsProceduralPropertyCached("colour"));
            material.CacheProceduralProperty("colour", true);
            Assert.IsTrue(material.IsProceduralPropertyCached("colour"));
            material.ClearCache();
            Assert.IsFalse(material.IsProceduralPropertyCached("colour"));
            // Not yet linked: a value reaches the input at once.
            material.SetProceduralVector("$outputsize", new Vector4(3, 3, 0, 0));
            Assert.AreEqual(3.0f, material.GetProceduralVector("$outputsize").x);
            StringAssert.StartsWith("<sbspresets formatversion=\"1.0\" count=\"1\">\n", material.preset);
            StringAssert.Contains("identifier=\"$outputsize\" uid=\"2\" type=\"8\" value=\"3,3\"", material.preset);
        }

        [Test]
        public void SettingsReadBackAsTheNativeSideKeepsThem()
        {
            ProceduralMaterial material = NewMaterial();
            material.cacheSize = ProceduralCacheSize.Tiny;
            Assert.AreEqual(ProceduralCacheSize.Medium, material.cacheSize, "the work level");
            material.cacheSize = ProceduralCacheSize.None;
            Assert.AreEqual(ProceduralCacheSize.Tiny, material.cacheSize);
            Assert.AreEqual(42, material.animationUpdateRate);
            material.animationUpdateRate = 0;
            Assert.AreEqual(0, material.animationUpdateRate);
            Assert.AreEqual(ProceduralLoadingBehavior.Generate, material.loadingBehavior);
            material.isLoadTimeGenerated = false;
            Assert.AreEqual(ProceduralLoadingBehavior.DoNothing, material.loadingBehavior);
            Assert.IsFalse(material.isLoadTimeGenerated);
            material.isLoadTimeGenerated = true;
            Assert.AreEqual(ProceduralLoadingBehavior.Generate, material.loadingBehavior);
            Assert.IsFalse(material.isReadable);
            material.isReadable = true;
            Assert.IsTrue(material.isReadable);
            Assert.IsTrue(ProceduralMaterial.isSupported);
            Assert.AreEqual(ProceduralProcessorUsage.One, ProceduralMaterial.substanceProcessorUsage);
            ProceduralMaterial.substanceProcessorUsage = ProceduralProcessorUsage.Half;
            Assert.AreEqual(ProceduralProcessorUsage.Half, ProceduralMaterial.substanceProcessorUsage);
            ProceduralMaterial.substanceProcessorUsage = ProceduralProcessorUsage.One;
            Assert.IsFalse(material.isCachedDataAvailable);
        }

        [Test]
        public void OutputsKnowTheirMaterialAndReadPixelsOnlyWhenReadable()
        {
            ProceduralMaterial material = NewMaterial();
            Texture[] outputs = material.GetGeneratedTextures();
            Assert.AreEqual(2, outputs.Length);
            ProceduralTexture colour = outputs[0] as ProceduralTexture;
            Assert.IsNotNull(colour);
            Assert.AreSame(material, colour.GetProceduralMaterial());
            Assert.AreEqual(ProceduralOutputType.Diffuse, colour.GetProceduralOutputType());
            Assert.IsTrue(colour.hasAlpha);
            Assert.AreEqual(TextureFormat.RGBA32, colour.format);
            Assert.IsFalse(colour.HasBeenGenerated(), "the placeholder until a generation");
            Assert.AreEqual(1, colour.GetPixels32(0, 0, 0, 0).Length);

            material.isReadable = true;
            material.RebuildTexturesImmediately();
            Color32[] pixels = colour.GetPixels32(0, 0, 4, 4);
            Assert.AreEqual(16, pixels.Length);
            Assert.AreEqual("64,128,191,255", Text(pixels[15]));
            // A smaller array than the image is left as it is.
            Color32[] small = colour.GetPixels32(0, 0, 2, 2);
            Assert.AreEqual("0,0,0,0", Text(small[0]));
        }

        [Test]
        public void MembersOfADestroyedMaterialRaise()
        {
            ProceduralMaterial material = NewMaterial();
            Object.DestroyImmediate(material);
            Assert.Throws<NullReferenceException>(() => material.GetProceduralFloat("colour"));
            Assert.Throws<NullReferenceException>(() => material.RebuildTextures());
            Assert.Throws<NullReferenceException>(() => material.SetProceduralColor("colour", Color.Black));
        }
    }
}
