using System;
using NUnit.Framework;
using VaravEngine;
using Object = VaravEngine.Object;

namespace VaravTests
{
    [TestFixture]
    public class DrawTextureTests
    {
        const string DrawCall = "VaravEngine.Graphics::DrawTexture";

        Texture2D m_Texture;
        Material m_Material;

        [SetUp]
        public void MakeTextureAndMaterial()
        {
            m_Texture = new Texture2D(2, 2);
            m_Material = new Material(StaticBatchingTests.PlainShader);
            RecordedCalls.Take(DrawCall);
        }

        [TearDown]
        public void DestroyThem()
        {
            Object.DestroyImmediate(m_Material);
            Object.DestroyImmediate(m_Texture);
        }

        // What the engine is handed: screen rectangle, texture, source rectangle, the borders left,
        // right, top, bottom, the colour bytes and the material.
        [Test]
        public void EachShorterOverloadHandsOnItsDefaults()
        {
            Rect screen = new Rect(1, 2, 30, 40);
            Rect source = new Rect(0.25f, 0, 0.5f, 1);
            Action[] draws = {
                () => Graphics.DrawTexture(screen, m_Texture),
                () => Graphics.DrawTexture(screen, m_Texture, m_Material),
                () => Graphics.DrawTexture(screen, m_Texture, 1, 2, 3, 4),
                () => Graphics.DrawTexture(screen, m_Texture, 1, 2, 3, 4, m_Material),
                () => Graphics.DrawTexture(screen, m_Texture, source, 1, 2, 3, 4),
                () => Graphics.DrawTexture(screen, m_Texture, source, 1, 2, 3, 4, m_Material),
                () => Graphics.DrawTexture(screen, m_Texture, source, 1, 2, 3, 4, new Color(1, 0.5f, 0, 1)),
                () => Graphics.DrawTexture(screen, m_Texture, source, 1, 2, 3, 4, new Color(1, 0.5f, 0, 1), m_Material),
            };
            string head = "{1, 2, 30, 40}, Texture2D, ";
            string whole = "{0, 0, 1, 1}, ";
            string part = "{0.25, 0, 0.5, 1}, ";
            string grey = "128, 128, 128, 128, ";
            string orange = "255, 127, 0, 255, ";
            string[] expected = {
                head + whole + "0, 0, 0, 0, " + grey + "null",
                head + whole + "0, 0, 0, 0, " + grey + "Material",
                head + whole + "1, 2, 3, 4, " + grey + "null",
                head + whole + "1, 2, 3, 4, " + grey + "Material",
                head + part + "1, 2, 3, 4, " + grey + "null",
                head + part + "1, 2, 3, 4, " + grey + "Material",
                head + part + "1, 2, 3, 4, " + orange + "null",
                head + part + "1, 2, 3, 4, " + orange + "Material",
            };
            for (int i = 0; i < draws.Length; ++i)
            {
                draws[i]();
                Assert.AreEqual(new[] { expected[i] }, RecordedCalls.Take(DrawCall), "overload " + (i + 1));
            }
        }

        // Each channel is clamped to [0, 1], then scaled to 255 and truncated.
        [TestCase(1.5f, -0.25f, 0.999f, 0.002f, "255, 0, 254, 0")]
        [TestCase(0.5f, 0.25f, 0.75f, 1, "127, 63, 191, 255")]
        public void ColoursBecomeTruncatedBytes(float r, float g, float b, float a, string bytes)
        {
            Graphics.DrawTexture(new Rect(0, 0, 1, 1), m_Texture, new Rect(0, 0, 1, 1), 0, 0, 0, 0, new Color(r, g, b, a));
            Assert.AreEqual(new[] { "{0, 0, 1, 1}, Texture2D, {0, 0, 1, 1}, 0, 0, 0, 0, " + bytes + ", null" }, RecordedCalls.Take(DrawCall));
        }
    }
    [TestFixture]
    public class GraphicsComputeBufferTests
    {
        const string IndirectCall = "VaravEngine.Graphics::DrawProceduralIndirect";

        [Test]
        public void ARandomWriteBufferMustBeLive()
        {
            ComputeBuffer released = new ComputeBuffer(4, 4);
            released.Release();
            Assert.AreEqual("GetRef", Assert.Throws<NullReferenceException>(() => Graphics.SetRandomWriteTarget(1, (ComputeBuffer)null)).Message);
            Assert.AreEqual("GetRef", Assert.Throws<NullReferenceException>(() => Graphics.SetRandomWriteTarget(1, released)).Message);
            ComputeBuffer live = new ComputeBuffer(4, 4);
            Graphics.SetRandomWriteTarget(1, live);
            Graphics.ClearRandomWriteTargets();
            live.Release();
        }

        // The OpenGL ES device draws nothing indirectly; a missing buffer is the engine's to report.
        [Test]
        public void IndirectDrawsPassOffsetZeroByDefaultAndAreRefusedOnThisDevice()
        {
            ComputeBuffer arguments = new ComputeBuffer(4, 4, ComputeBufferType.DrawIndirect);
            RecordedCalls.Take(IndirectCall);
            RenderingHost.TakeLog();
            Graphics.DrawProceduralIndirect(MeshTopology.Lines, arguments);
            Graphics.DrawProceduralIndirect(MeshTopology.Points, arguments, 8);
            Graphics.DrawProceduralIndirect(MeshTopology.Triangles, null);
            Assert.AreEqual(new[] { "3, ComputeBuffer, 0", "5, ComputeBuffer, 8", "0, null, 0" }, RecordedCalls.Take(IndirectCall));
            Assert.AreEqual(new[] { "Can't do indirect Graphics.DrawProcedural", "Can't do indirect Graphics.DrawProcedural",
                                    "Can't do indirect Graphics.DrawProcedural" },
                            RenderingHost.TakeLog());
            arguments.Release();
        }
    }
}
