using System;
using System.Reflection;
using NUnit.Framework;
using VaravEngine;
using Object = VaravEngine.Object;

namespace VaravTests
{
    [TestFixture]
    public class FrustumPlaneTests
    {
        [Test]
        public void TheIdentityGivesTheUnitCubesFacesAndBoxesAreTestedAgainstThem()
        {
            Plane[] planes = GeometryUtility.CalculateFrustumPlanes(Matrix4x4.Identity);
            Vector3[] normals = { new Vector3(1, 0, 0), new Vector3(-1, 0, 0), new Vector3(0, 1, 0),
                                  new Vector3(0, -1, 0), new Vector3(0, 0, 1), new Vector3(0, 0, -1) };
            Assert.AreEqual(6, planes.Length);
            for (int i = 0; i < 6; ++i)
            {
                Assert.AreEqual(normals[i], planes[i].Normal, "plane " + i);
                Assert.AreEqual(1.0f, planes[i].Distance, "plane " + i);
            }
            var boxes = new[] {
                new { centre = new Vector3(0.9f, 0, 0), inside = true },
                new { centre = new Vector3(2, 0, 0), inside = false },
                new { centre = new Vector3(0, -1.4f, 0), inside = true },
                new { centre = new Vector3(0, 0, -1.6f), inside = false },
            };
            foreach (var box in boxes)
                Assert.AreEqual(box.inside, GeometryUtility.TestPlanesAABB(planes, new Bounds(box.centre, new Vector3(1, 1, 1))), box.centre.ToString());
            // Each call makes its own array.
            Assert.AreNotSame(planes, GeometryUtility.CalculateFrustumPlanes(Matrix4x4.Identity));
        }

        [Test]
        public void ACamerasPlanesAreThoseOfItsProjectionTimesItsView()
        {
            GameObject holder = new GameObject("eye");
            try
            {
                Camera camera = holder.AddComponent<Camera>();
                holder.transform.position = new Vector3(0, 0, -5);
                Plane[] planes = GeometryUtility.CalculateFrustumPlanes(camera);
                Plane[] expected = GeometryUtility.CalculateFrustumPlanes(camera.projectionMatrix * camera.worldToCameraMatrix);
                for (int i = 0; i < 6; ++i)
                {
                    Assert.AreEqual(expected[i].Normal, planes[i].Normal, "plane " + i);
                    Assert.AreEqual(expected[i].Distance, planes[i].Distance, 1e-5f, "plane " + i);
                }
                Assert.IsTrue(GeometryUtility.TestPlanesAABB(planes, new Bounds(Vector3.Zero, new Vector3(1, 1, 1))));
                Assert.IsFalse(GeometryUtility.TestPlanesAABB(planes, new Bounds(new Vector3(0, 0, -10), new Vector3(1, 1, 1))));
                Assert.Throws<NullReferenceException>(() => GeometryUtility.CalculateFrustumPlanes((Camera)null));
            }
            finally
            {
                Object.DestroyImmediate(holder);
            }
        }
    }

    [TestFixture]
    public class LODGroupTests
    {
        [Test]
        public void FallingHeightsAreTakenAndAnEqualHeightIsRefused()
        {
            GameObject holder = new GameObject("levels", typeof(MeshFilter), typeof(MeshRenderer));
            try
            {
                LODGroup group = holder.AddComponent<LODGroup>();
                Renderer renderer = holder.GetComponent<MeshRenderer>();
                RenderingHost.TakeLog();
                group.SetLODS(new[] { new LOD(0.6f, new[] { renderer }), new LOD(0.3f, new[] { renderer }), new LOD(0.1f, new Renderer[0]) });
                Assert.AreEqual(3, group.lodCount);
                Assert.AreEqual(0, RenderingHost.TakeLog().Length);

                group.SetLODS(new[] { new LOD(0.6f, new[] { renderer }), new LOD(0.6f, new[] { renderer }) });
                Assert.AreEqual(3, group.lodCount);
                Assert.AreEqual(new[] { "SetLODs: Attempting to set LOD where the screen relative size is greater then or equal to a higher detail LOD level." },
                                RenderingHost.TakeLog());

                group.localReferencePoint = new Vector3(1, 2, 3);
                Assert.AreEqual(new Vector3(1, 2, 3), group.localReferencePoint);
            }
            finally
            {
                Object.DestroyImmediate(holder);
            }
        }
    }

    [TestFixture]
    public class SpriteTests
    {
        const string CreateCall = "VaravEngine.Sprite::INTERNAL_CALL_Create";

        [Test]
        public void EachShorterCreateFillsInItsOwnDefaults()
        {
            Texture2D texture = new Texture2D(256, 64);
            Rect rect = new Rect(0, 0, 200, 40);
            Vector2 pivot = new Vector2(0.5f, 0.5f);
            RecordedCalls.Take(CreateCall);
            Sprite[] made = {
                Sprite.Create(texture, rect, pivot),
                Sprite.Create(texture, rect, pivot, 50),
                Sprite.Create(texture, rect, pivot, 50, 2),
                Sprite.Create(texture, rect, pivot, 50, 2, SpriteMeshType.FullRect),
                Sprite.Create(texture, rect, pivot, 50, 2, SpriteMeshType.FullRect, new Vector4(1, 2, 3, 4)),
            };
            string head = "Texture2D, {0, 0, 200, 40}, {0.5, 0.5}, ";
            Assert.AreEqual(new[] { head + "100, 0, 1, {0, 0, 0, 0}", head + "50, 0, 1, {0, 0, 0, 0}", head + "50, 2, 1, {0, 0, 0, 0}",
                                    head + "50, 2, 0, {0, 0, 0, 0}", head + "50, 2, 0, {1, 2, 3, 4}" },
                            RecordedCalls.Take(CreateCall));
            // 100 pixels to the unit: 200 pixels are 2 units.
            Assert.AreEqual(2.0f, made[0].bounds.Size.x, 1e-5f);
            Assert.AreEqual(0.4f, made[0].bounds.Size.y, 1e-5f);
            Assert.AreEqual(4.0f, made[1].bounds.Size.x, 1e-5f);
            foreach (Sprite sprite in made)
                Object.DestroyImmediate(sprite);
            Object.DestroyImmediate(texture);
        }

        [Test]
        public void WithoutATextureCreateAnswersNullAndRaisesNothing()
        {
            Assert.IsNull((object)Sprite.Create(null, new Rect(0, 0, 64, 64), new Vector2(0.5f, 0.5f)));
            Assert.IsNull((object)Sprite.Create(null, new Rect(0, 0, 64, 64), new Vector2(0.5f, 0.5f), 10, 0, SpriteMeshType.Tight, Vector4.Zero));
        }
    }

    [TestFixture]
    public class ProjectorAndSkyboxTests
    {
        [Test]
        public void TheAliasesShareTheirValuesAndMaterialsAreHeldByReference()
        {
            GameObject holder = new GameObject("slides");
            try
            {
                Projector projector = holder.AddComponent<Projector>();
                projector.isOrthographic = true;
                Assert.IsTrue(projector.orthographic);
                projector.orthographic = false;
                Assert.IsFalse(projector.isOrthographic);
                projector.orthographicExtent = 7;
                Assert.AreEqual(7.0f, projector.orthographicSize);
                projector.orthographicSize = -3;
                Assert.AreEqual(-3.0f, projector.orthographicExtent);
                // Stored as given, never checked.
                projector.nearClipPlane = 50;
                projector.farClipPlane = 10;
                projector.aspectRatio = 0;
                projector.ignoreLayers = 1 << 8;
                Assert.AreEqual(new[] { 50.0f, 10.0f, 0.0f }, new[] { projector.nearClipPlane, projector.farClipPlane, projector.aspectRatio });
                Assert.AreEqual(1 << 8, projector.ignoreLayers);

                Skybox skybox = holder.AddComponent<Skybox>();
                Material projected = new Material(StaticBatchingTests.PlainShader);
                Material sky = new Material(StaticBatchingTests.PlainShader);
                projector.material = projected;
                skybox.material = sky;
                Assert.AreSame(projected, projector.material);
                Assert.AreSame(sky, skybox.material);
                Object.DestroyImmediate(projected);
                Object.DestroyImmediate(sky);
                Assert.IsNull((object)projector.material);
                Assert.IsNull((object)skybox.material);

                Assert.Throws<NullReferenceException>(() => { float f = new Projector().fieldOfView; });
                Assert.Throws<NullReferenceException>(() => { Material m = new Skybox().material; });
            }
            finally
            {
                Object.DestroyImmediate(holder);
            }
        }
    }

    [TestFixture]
    public class OcclusionAndLensFlareTests
    {
        [Test]
        public void AnAreasBoxAndAPortalsStateAreStoredAndReadBack()
        {
            GameObject holder = new GameObject("occlusion");
            try
            {
                OcclusionArea area = holder.AddComponent<OcclusionArea>();
                area.center = new Vector3(1, -2, 3.5f);
                area.size = new Vector3(0, 4, -6);
                Assert.AreEqual(new Vector3(1, -2, 3.5f), area.center);
                Assert.AreEqual(new Vector3(0, 4, -6), area.size);

                OcclusionPortal portal = holder.AddComponent<OcclusionPortal>();
                portal.open = false;
                Assert.IsFalse(portal.open);
                portal.open = true;
                Assert.IsTrue(portal.open);

                Assert.Throws<NullReferenceException>(() => { Vector3 v = new OcclusionArea().size; });
                Assert.Throws<NullReferenceException>(() => { new OcclusionArea().center = Vector3.Zero; });
                Assert.Throws<NullReferenceException>(() => { bool b = new OcclusionPortal().open; });
            }
            finally
            {
                Object.DestroyImmediate(holder);
            }
        }

        [Test]
        public void ALensFlaresValuesPassUnchangedAndOnlyAnEngineFlareIsKept()
        {
            GameObject holder = new GameObject("flare");
            try
            {
                LensFlare lens = holder.AddComponent<LensFlare>();
                // A new lens flare holds white at zero alpha, brightness 1 and fade speed 3.
                Assert.AreEqual(new Color(1, 1, 1, 0), lens.color);
                Assert.AreEqual(new[] { 1.0f, 3.0f }, new[] { lens.brightness, lens.fadeSpeed });
                lens.color = new Color(0.25f, 0.5f, 2, -1);
                lens.brightness = -4;
                lens.fadeSpeed = 0;
                Assert.AreEqual(new Color(0.25f, 0.5f, 2, -1), lens.color);
                Assert.AreEqual(new[] { -4.0f, 0.0f }, new[] { lens.brightness, lens.fadeSpeed });

                Flare engineFlare = RenderingHost.NewFlare();
                lens.flare = engineFlare;
                Assert.AreSame(engineFlare, lens.flare);
                lens.flare = new Flare();
                Assert.IsNull((object)lens.flare);
                lens.flare = engineFlare;
                Object.DestroyImmediate(engineFlare);
                Assert.IsNull((object)lens.flare);

                Assert.Throws<NullReferenceException>(() => { float f = new LensFlare().brightness; });
                Assert.Throws<NullReferenceException>(() => { Color c = new LensFlare().color; });
                Assert.Throws<NullReferenceException>(() => { new LensFlare().flare = null; });
            }
            finally
            {
                Object.DestroyImmediate(holder);
            }
        }
    }

    [TestFixture]
    public class GizmoAndProbeGroupTests
    {
        const string LineCall = "VaravEngine.Gizmos::INTERNAL_CALL_DrawLine";
        const string TextureCall = "VaravEngine.Gizmos::INTERNAL_CALL_DrawGUITexture";

        [Test]
        public void TheColourAndMatrixKeepNothingAndRaysBecomeLines()
        {
            Gizmos.color = new Color(1, 0, 0, 1);
            Assert.AreEqual(new Color(1, 1, 1, 1), Gizmos.color);
            Matrix4x4 moved = Matrix4x4.Identity;
            moved.SetElement(0, 3, 5);
            Gizmos.matrix = moved;
            Assert.AreEqual(Matrix4x4.Identity, Gizmos.matrix);

            RecordedCalls.Take(LineCall);
            Gizmos.DrawRay(new Vector3(1, 2, 3), new Vector3(0, 0, 5));
            Gizmos.DrawRay(new Ray(new Vector3(1, 2, 3), new Vector3(0, 0, 5)));
            Assert.AreEqual(new[] { "{1, 2, 3}, {1, 2, 8}", "{1, 2, 3}, {1, 2, 4}" }, RecordedCalls.Take(LineCall));

            Texture2D texture = new Texture2D(2, 2);
            Material material = new Material(StaticBatchingTests.PlainShader);
            RecordedCalls.Take(TextureCall);
            Rect rect = new Rect(1, 2, 3, 4);
            Gizmos.DrawGUITexture(rect, texture);
            Gizmos.DrawGUITexture(rect, texture, material);
            Gizmos.DrawGUITexture(rect, texture, 1, 2, 3, 4);
            Assert.AreEqual(new[] { "{1, 2, 3, 4}, Texture2D, 0, 0, 0, 0, null", "{1, 2, 3, 4}, Texture2D, 0, 0, 0, 0, Material",
                                    "{1, 2, 3, 4}, Texture2D, 1, 2, 3, 4, null" },
                            RecordedCalls.Take(TextureCall));
            Object.DestroyImmediate(texture);
            Object.DestroyImmediate(material);
        }

        [Test]
        public void AProbeGroupReadsANewEmptyArrayEachTime()
        {
            GameObject holder = new GameObject("probes");
            LightProbeGroup group = holder.AddComponent<LightProbeGroup>();
            group.probePositions = new[] { new Vector3(1, 1, 1) };
            Vector3[] first = group.probePositions;
            Vector3[] second = group.probePositions;
            Assert.AreEqual(0, first.Length);
            Assert.AreEqual(0, second.Length);
            Assert.AreNotSame(first, second);
            Object.DestroyImmediate(group);
            Assert.Throws<NullReferenceException>(() => { Vector3[] p = group.probePositions; });
            Object.DestroyImmediate(holder);
        }
    }

    [TestFixture]
    public class DisplayListTests
    {
        static void Recreate(IntPtr[] handles)
        {
            MethodInfo recreate = typeof(Display).GetMethod("RecreateDisplayList", BindingFlags.NonPublic | BindingFlags.Static);
            try
            {
                recreate.Invoke(null, new object[] { handles });
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        static void Fire()
        {
            typeof(Display).GetMethod("FireDisplaysUpdated", BindingFlags.NonPublic | BindingFlags.Static).Invoke(null, null);
        }

        static IntPtr Handle(Display display)
        {
            return (IntPtr)typeof(Display).GetField("m_DisplayHandle", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(display);
        }

        // The only case of the program that rebuilds the list, so the placeholder is still there;
        // the list it found is put back at its end, so a repeated run finds it again.
        [Test]
        public void RebuildsReplaceTheListAndAnEmptyOneIsRefused()
        {
            Display[] found = Display.displays;
            FieldInfo mainField = typeof(Display).GetField("s_MainDisplay", BindingFlags.NonPublic | BindingFlags.Static);
            object foundMain = mainField.GetValue(null);
            try
            {
                RebuildAndRefuse();
            }
            finally
            {
                Display.displays = found;
                mainField.SetValue(null, foundMain);
            }
        }

        static void RebuildAndRefuse()
        {
            Assert.AreEqual(1, Display.displays.Length);
            Display placeholder = Display.main;
            Assert.AreSame(Display.displays[0], placeholder);
            Assert.AreEqual(IntPtr.Zero, Handle(placeholder));

            RenderingHost.TakeLog();
            Recreate(new[] { (IntPtr)0x10, (IntPtr)0x20, (IntPtr)0x30 });
            Display[] three = Display.displays;
            Assert.AreEqual(new[] { (IntPtr)0x10, (IntPtr)0x20, (IntPtr)0x30 }, Array.ConvertAll(three, Handle));
            Assert.AreSame(three[0], Display.main);
            Assert.IsFalse(Array.IndexOf(three, placeholder) >= 0);

            Recreate(new IntPtr[0]);
            Assert.AreSame(three, Display.displays);
            Assert.AreSame(three[0], Display.main);
            Assert.AreEqual(1, RenderingHost.TakeLog().Length);

            Assert.Throws<NullReferenceException>(() => Recreate(null));
            Assert.AreSame(three, Display.displays);

            Recreate(new[] { (IntPtr)0x40 });
            Assert.AreEqual(1, Display.displays.Length);
            Assert.AreEqual((IntPtr)0x40, Handle(Display.main));
        }

        [Test]
        public void EveryHandlerIsCalledOncePerSubscription()
        {
            int calls = 0;
            Display.DisplaysUpdatedHandler count = () => ++calls;
            Fire();
            Display.displaysUpdated += count;
            Display.displaysUpdated += count;
            Fire();
            Assert.AreEqual(2, calls);
            Display.displaysUpdated -= count;
            Fire();
            Assert.AreEqual(3, calls);
            Display.displaysUpdated -= count;
            Fire();
            Assert.AreEqual(3, calls);
        }
    }

    [TestFixture]
    public class TextLabelTests
    {
        [Test]
        public void TheTextIsTheKindsNameOrTheGivenString()
        {
            Assert.AreEqual("Hint", new TextLabelAttribute(TextLabelKind.Hint).ToString());
            Assert.AreEqual("12", new TextLabelAttribute((TextLabelKind)12).ToString());
            Assert.AreEqual("any words", new TextLabelAttribute("any words").ToString());
            Assert.IsNull(new TextLabelAttribute((string)null).ToString());
        }
    }

    [TestFixture]
    public class GUIElementHitTests
    {
        const string HitCall = "VaravEngine.GUIElement::INTERNAL_CALL_HitTest";

        // Placed by its inset alone (scale 0 at the origin): pixels 10..40 across, 20..60 up,
        // whatever the camera's rectangle.
        [Test]
        public void BothFormsHandTheElementThePositionAndTheCameraAndHitOnlyOnTheElement()
        {
            GameObject holder = new GameObject("hit");
            holder.transform.localScale = new Vector3(0, 0, 0);
            GUITexture element = holder.AddComponent<GUITexture>();
            element.pixelInset = new Rect(10, 20, 30, 40);
            GameObject eye = new GameObject("eye");
            Camera camera = eye.AddComponent<Camera>();
            RecordedCalls.Take(HitCall);
            Assert.IsTrue(element.HitTest(new Vector3(10, 20, 3)));
            Assert.IsFalse(element.HitTest(new Vector3(9, 30, 3), camera));
            Assert.IsTrue(element.HitTest(new Vector3(39, 59, -1), camera));
            Assert.IsFalse(element.HitTest(new Vector3(40, 30, 0)), "the right edge is outside");
            Assert.AreEqual(new[] { "GUITexture, {10, 20, 3}, null", "GUITexture, {9, 30, 3}, Camera", "GUITexture, {39, 59, -1}, Camera",
                                    "GUITexture, {40, 30, 0}, null" },
                            RecordedCalls.Take(HitCall));
            Assert.AreEqual(new Rect(10, 20, 30, 40), element.GetScreenRect());
            Assert.AreEqual(element.GetScreenRect(null), element.GetScreenRect());
            Object.DestroyImmediate(eye);
            Object.DestroyImmediate(holder);
        }
    }
}
