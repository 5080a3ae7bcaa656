using System;
using NUnit.Framework;
using VaravEngine;
using VaravTests;
using Object = VaravEngine.Object;

namespace RenderingTests
{
    [TestFixture]
    public class RendererTests
    {
        GameObject holder;
        MeshRenderer renderer;

        [SetUp]
        public void MakeRenderer()
        {
            holder = new GameObject("renderer");
            renderer = (MeshRenderer)holder.AddComponent(typeof(MeshRenderer));
            RenderingHost.TakeLog();
        }

        [TearDown]
        public void DestroyRenderer()
        {
            Object.DestroyImmediate(holder);
        }

        // The index is one byte, 255 standing for none: whatever stores 255 reads -1.
        [TestCase(-1, -1, false)]
        [TestCase(0, 0, false)]
        [TestCase(254, 254, false)]
        [TestCase(255, -1, false)]
        [TestCase(300, -1, true)]
        public void TheLightmapIndexIsOneByte(int stored, int read, bool refused)
        {
            renderer.lightmapIndex = 3;
            renderer.lightmapIndex = stored;
            Assert.AreEqual(read, renderer.lightmapIndex);
            string[] log = RenderingHost.TakeLog();
            Assert.AreEqual(refused, Array.IndexOf(log, "Lightmap index must be less than 256") >= 0, string.Join("|", log));
        }

        [Test]
        public void TheTilingOffsetAndMatricesPassThroughALocal()
        {
            renderer.lightmapTilingOffset = new Vector4(2, 3, 0.25f, 0.5f);
            Assert.AreEqual(new Vector4(2, 3, 0.25f, 0.5f), renderer.lightmapTilingOffset);
            holder.transform.position = new Vector3(1, 2, 3);
            Assert.AreEqual(3f, renderer.localToWorldMatrix[2, 3]);
            Assert.AreEqual(-3f, renderer.worldToLocalMatrix[2, 3]);
        }

        [Test]
        public void SharedMaterialsResizeTheSlotsAndANullArrayIsRefused()
        {
            Material a = new Material("Shader \"Tests/A\" { SubShader { Pass { } } }");
            renderer.sharedMaterials = new[] { a, null, a };
            Material[] slots = renderer.sharedMaterials;
            Assert.AreEqual(3, slots.Length);
            Assert.AreSame(a, slots[0]);
            Assert.IsNull(slots[1]);
            Assert.AreNotSame(slots, renderer.sharedMaterials);
            NullReferenceException refusal = Assert.Throws<NullReferenceException>(() => renderer.sharedMaterials = null);
            Assert.AreEqual("material array is null", refusal.Message);
            Object.DestroyImmediate(a);
        }

        [Test]
        public void AComponentMadeWithItsConstructorHasNoNativeSide()
        {
            Renderer loose = new MeshRenderer();
            Assert.Throws<NullReferenceException>(() => loose.enabled = false);
            Assert.Throws<NullReferenceException>(() => { Vector4 v = loose.lightmapTilingOffset; });
            SkinnedMeshRenderer skin = new SkinnedMeshRenderer();
            Assert.Throws<NullReferenceException>(() => { Bounds b = skin.localBounds; });
            Assert.IsTrue(skin.constantTrue, "the constant needs no native side");
        }

        [Test]
        public void TheSkinnedRenderersConstantIgnoresWrites()
        {
            SkinnedMeshRenderer skin = (SkinnedMeshRenderer)new GameObject("skin").AddComponent(typeof(SkinnedMeshRenderer));
            skin.constantTrue = false;
            Assert.IsTrue(skin.constantTrue);
            Bounds box = new Bounds(new Vector3(1, 2, 3), new Vector3(4, 6, 8));
            skin.localBounds = box;
            Assert.AreEqual(box.Center, skin.localBounds.Center);
            Assert.AreEqual(box.Extents, skin.localBounds.Extents);
            Object.DestroyImmediate(skin.gameObject);
        }
    }
}
