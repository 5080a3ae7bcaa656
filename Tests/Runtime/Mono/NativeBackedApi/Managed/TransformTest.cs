using System;
using System.Collections.Generic;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests
{
    [TestFixture]
    public class TransformTest
    {
        [SetUp]
        public void Begin()
        {
            Log.Clear();
        }

        [TearDown]
        public void End()
        {
            Scene.DestroyAll();
        }

        static void Near(Vector3 expected, Vector3 actual, float tolerance = 1e-4f)
        {
            Assert.AreEqual(expected.x, actual.x, tolerance, "x of " + actual);
            Assert.AreEqual(expected.y, actual.y, tolerance, "y of " + actual);
            Assert.AreEqual(expected.z, actual.z, tolerance, "z of " + actual);
        }

        // The same rotation: q and -q are one.
        static void SameRotation(Quaternion expected, Quaternion actual)
        {
            Assert.AreEqual(1.0, Math.Abs(Quaternion.Dot(expected, actual)), 1e-4, "rotation " + actual);
        }

        static Transform WithChildren(params string[] names)
        {
            Transform root = Scene.Create("root");
            foreach (string name in names)
                Scene.Create(name, root);
            return root;
        }

        // This host runs without the scripting manager, so the engine raises the base type of
        // VaravException; in the player it is VaravException itself.
        static void ExpectOutOfBounds(TestDelegate call)
        {
            Exception e = Assert.Catch<Exception>(call);
            Assert.AreEqual("Transform child out of bounds", e.Message);
        }

        [TestCase(0, -1)]
        [TestCase(0, 0)]
        [TestCase(3, 3)]
        [TestCase(3, -1)]
        [TestCase(3, int.MinValue)]
        public void ChildIndexOutsideTheListRaises(int children, int index)
        {
            string[] names = new string[children];
            for (int i = 0; i < children; i++)
                names[i] = "c" + i;
            Transform root = WithChildren(names);
            Assert.AreEqual(children, root.childCount);
            Assert.AreEqual(children, root.GetChildCount());
            ExpectOutOfBounds(delegate { root.GetChild(index); });
        }

        [Test]
        public void ChildrenAreListedInOrderWithTheirParent()
        {
            Transform root = WithChildren("a", "b", "c");
            Assert.AreEqual("b", root.GetChild(1).name);
            Assert.AreSame(root, root.GetChild(2).parent);
            Assert.AreSame(root, root.GetChild(0).root);
            Assert.AreSame(root, root.root);
            Assert.IsNull((object)root.parent);
        }

        [Test]
        public void EnumerationReadsTheLiveList()
        {
            Transform root = WithChildren("a", "b", "c");
            List<string> seen = new List<string>();
            foreach (Transform child in root)
                seen.Add(child.name);
            Assert.AreEqual(new[] { "a", "b", "c" }, seen.ToArray());

            seen.Clear();
            foreach (Transform child in root)
            {
                seen.Add(child.name);
                if (child.name == "a")
                    Scene.DestroyLeaf(child);
            }
            // "b" moved into the place of "a" and is skipped.
            Assert.AreEqual(new[] { "a", "c" }, seen.ToArray());

            System.Collections.IEnumerator e = root.GetEnumerator();
            ExpectOutOfBounds(delegate { object unused = e.Current; });
            Assert.IsTrue(e.MoveNext());
            Assert.IsTrue(e.MoveNext());
            Assert.IsFalse(e.MoveNext());
            ExpectOutOfBounds(delegate { object unused = e.Current; });
            e.Reset();
            Assert.IsTrue(e.MoveNext());
            Assert.AreEqual("b", ((Transform)e.Current).name);
        }

        [Test]
        public void ACyclicParentIsIgnoredSilently()
        {
            Transform a = Scene.Create("a");
            Transform b = Scene.Create("b", a);
            Transform c = Scene.Create("c", b);
            Log.Clear();
            a.parent = c;
            a.parent = a;
            Assert.IsNull((object)a.parent);
            Assert.AreSame(b, c.parent);
            Assert.AreSame(a, b.parent);
            Assert.AreEqual(1, a.childCount);
            Assert.AreEqual(0, Log.Count());
        }

        [Test]
        public void ReparentingKeepsTheWorldPlacement()
        {
            Transform parent = Scene.Create("parent");
            parent.position = new Vector3(10, 0, 0);
            parent.rotation = Quaternion.Euler(0, 90, 0);
            parent.localScale = new Vector3(2, 2, 2);
            Transform child = Scene.Create("child");
            child.position = new Vector3(1, 2, 3);
            child.rotation = Quaternion.Euler(30, 0, 0);

            child.parent = parent;
            Assert.AreSame(parent, child.parent);
            Near(new Vector3(1, 2, 3), child.position);
            SameRotation(Quaternion.Euler(30, 0, 0), child.rotation);
            Near(new Vector3(1, 1, 1), child.lossyScale);
            Near(new Vector3(0.5f, 0.5f, 0.5f), child.localScale);

            child.parent = null;
            Assert.IsNull((object)child.parent);
            Assert.AreEqual(0, parent.childCount);
            Near(new Vector3(1, 2, 3), child.position);
            Near(new Vector3(1, 2, 3), child.localPosition);
            Near(new Vector3(1, 1, 1), child.localScale);
        }

        [Test]
        public void DetachChildrenMakesEachARootInPlace()
        {
            Transform root = WithChildren("a", "b");
            root.position = new Vector3(0, 5, 0);
            Transform a = root.GetChild(0);
            Transform b = root.GetChild(1);
            a.localPosition = new Vector3(1, 0, 0);
            root.DetachChildren();
            Assert.AreEqual(0, root.childCount);
            Assert.IsNull((object)a.parent);
            Assert.IsNull((object)b.parent);
            Near(new Vector3(1, 5, 0), a.position);
            Near(new Vector3(0, 5, 0), b.position);
        }

        [Test]
        public void DetachChildrenStopsAtAChildThatRefusesToMove()
        {
            Transform root = WithChildren("a", "b");
            Transform a = root.GetChild(0);
            Scene.MarkBeingDestroyed(a);
            root.DetachChildren();
            Assert.AreEqual(2, root.childCount);
            Assert.AreSame(root, a.parent);
            // A game object being destroyed is not moved by an explicit parent change either.
            a.parent = null;
            Assert.AreSame(root, a.parent);
        }

        [Test]
        public void SiblingOrderCanBeChanged()
        {
            Transform root = WithChildren("a", "b", "c");
            Transform c = root.GetChild(2);
            c.SetAsFirstSibling();
            Assert.AreEqual(0, c.GetSiblingIndex());
            Assert.AreEqual("a", root.GetChild(1).name);
            c.SetAsLastSibling();
            Assert.AreEqual(2, c.GetSiblingIndex());
            c.SetSiblingIndex(1);
            Assert.AreEqual("c", root.GetChild(1).name);
            Assert.AreEqual("b", root.GetChild(2).name);
        }

        [Test]
        public void FindFollowsNamePaths()
        {
            Transform root = Scene.Create("Root");
            Transform first = Scene.Create("B", root);
            Transform second = Scene.Create("B", root);
            Transform deep = Scene.Create("C", second);

            Assert.AreSame(root, root.Find(""));
            Assert.AreSame(first, root.Find("B"));
            // Every child of the name is tried until the rest of the path matches.
            Assert.AreSame(deep, root.Find("B/C"));
            Assert.AreSame(deep, root.FindByPath("B/C"));
            Assert.AreSame(second, deep.Find(".."));
            Assert.AreSame(first, deep.Find("../../B"));
            Assert.IsNull((object)root.Find("b"));
            Assert.IsNull((object)root.Find("B/D"));
            Assert.IsNull((object)root.Find(".."));
            Assert.AreSame(root, root.Find(null));
        }

        [Test]
        public void FindFromTheRootsNeedsActiveObjects()
        {
            Transform root = Scene.Create("Top");
            Transform inactive = Scene.Create("Item", root);
            Scene.Create("Item", root);
            Scene.SetActive(inactive, false);
            Transform elsewhere = Scene.Create("Other");

            Assert.IsNull((object)elsewhere.Find("/"));
            Assert.AreSame(root, elsewhere.Find("/Top"));
            // The first child of the name is taken; being inactive it gives nothing, though the
            // next one of the same name is active.
            Assert.IsNull((object)elsewhere.Find("/Top/Item"));
            Assert.IsNull((object)elsewhere.Find("/Item"));
        }

        [Test]
        public void IsChildOfCountsTheTransformItself()
        {
            Transform a = Scene.Create("a");
            Transform b = Scene.Create("b", a);
            Transform other = Scene.Create("other");
            Assert.IsTrue(b.IsChildOf(b));
            Assert.IsTrue(b.IsChildOf(a));
            Assert.IsFalse(a.IsChildOf(b));
            Assert.IsFalse(b.IsChildOf(other));
            Assert.Throws<NullReferenceException>(delegate { b.IsChildOf(null); });
        }

        [Test]
        public void ADestroyedTransformRaisesNullReference()
        {
            Transform t = Scene.Create("gone");
            Scene.DestroyLeaf(t);
            Assert.IsFalse(t);
            NullReferenceException e = Assert.Throws<NullReferenceException>(delegate { Vector3 p = t.position; });
            Assert.AreEqual("", e.Message);
            Assert.Throws<NullReferenceException>(delegate { t.TransformPoint(Vector3.One); });
            Assert.Throws<NullReferenceException>(delegate { t.GetChild(0); });
            Assert.Throws<NullReferenceException>(delegate { t.parent = null; });
        }

        [Test]
        public void HasChangedIsSetByEveryChange()
        {
            Transform t = Scene.Create("t");
            t.hasChanged = false;
            Assert.IsFalse(t.hasChanged);
            t.localPosition = new Vector3(1, 0, 0);
            Assert.IsTrue(t.hasChanged);
            t.hasChanged = false;
            t.localScale = new Vector3(1, 2, 1);
            Assert.IsTrue(t.hasChanged);
        }

        [Test]
        public void PointsAndDirectionsConvertBothWays()
        {
            Transform t = Scene.Create("t");
            t.position = new Vector3(1, 2, 3);
            t.rotation = Quaternion.Euler(0, 90, 0);
            t.localScale = new Vector3(2, 2, 2);
            Near(new Vector3(1, 2, 1), t.TransformPoint(1, 0, 0));
            Near(new Vector3(1, 0, 0), t.InverseTransformPoint(new Vector3(1, 2, 1)));
            Near(new Vector3(0, 0, -1), t.TransformDirection(Vector3.Right));
            Near(Vector3.Right, t.InverseTransformDirection(0, 0, -1));
            Near(new Vector3(0, 0, -1), t.GetRightAxis());
            Near(Vector3.Right, t.GetForwardAxis());
            Near(Vector3.Up, t.GetUpAxis());
            Matrix4x4 m = t.localToWorldMatrix;
            Near(new Vector3(1, 2, 3), new Vector3(m.m03, m.m13, m.m23));
            Matrix4x4 inverse = t.worldToLocalMatrix;
            Near(Vector3.Zero, inverse.MultiplyPointAffine(new Vector3(1, 2, 3)));
        }

        [Test]
        public void AxesAndWorldAnglesCanBeSet()
        {
            Transform parent = Scene.Create("parent");
            parent.rotation = Quaternion.Euler(0, 45, 0);
            Transform t = Scene.Create("t", parent);
            t.SetWorldEulerAngles(new Vector3(0, 90, 0));
            Near(new Vector3(0, 90, 0), t.GetWorldEulerAngles(), 1e-3f);
            Near(new Vector3(0, 45, 0), t.localEulerAngles, 1e-3f);
            t.SetForwardAxis(Vector3.Up);
            Near(Vector3.Up, t.GetForwardAxis());
            t.SetUpAxis(Vector3.Right);
            Near(Vector3.Right, t.GetUpAxis());
            t.SetRightAxis(Vector3.Forward);
            Near(Vector3.Forward, t.GetRightAxis());
        }

        [TestCase(CoordinateSpace.Self)]
        [TestCase((CoordinateSpace)2)]
        public void TranslateOutsideWorldSpaceMovesAlongLocalAxes(CoordinateSpace space)
        {
            Transform t = Scene.Create("t");
            t.rotation = Quaternion.Euler(0, 90, 0);
            t.Translate(new Vector3(0, 0, 1), space);
            Near(new Vector3(1, 0, 0), t.position);
            t.Translate(0, 0, 1, CoordinateSpace.World);
            Near(new Vector3(1, 0, 1), t.position);
        }

        [Test]
        public void TranslateRelativeToATransform()
        {
            Transform t = Scene.Create("t");
            Transform other = Scene.Create("other");
            other.rotation = Quaternion.Euler(0, 90, 0);
            t.Translate(0, 0, 1, other);
            Near(new Vector3(1, 0, 0), t.position);
            Scene.DestroyLeaf(other);
            t.Translate(new Vector3(0, 0, 1), other);
            Near(new Vector3(1, 0, 1), t.position);
            t.Translate(new Vector3(0, 1, 0), (Transform)null);
            Near(new Vector3(1, 1, 1), t.position);
        }

        [Test]
        public void RotateInSelfOrWorldSpace()
        {
            Transform parent = Scene.Create("parent");
            parent.rotation = Quaternion.Euler(0, 0, 90);
            Transform t = Scene.Create("t", parent);
            t.localRotation = Quaternion.Euler(30, 0, 0);
            Quaternion local = t.localRotation;
            t.Rotate(new Vector3(0, 90, 0));
            SameRotation(local * Quaternion.Euler(0, 90, 0), t.localRotation);

            Quaternion r = t.rotation;
            t.Rotate(0, 90, 0, (CoordinateSpace)2);
            SameRotation(r * ((Quaternion.Inverse(r) * Quaternion.Euler(0, 90, 0)) * r), t.rotation);
            SameRotation(Quaternion.Euler(0, 90, 0) * r, t.rotation);
        }

        [Test]
        public void RotateAboutAnAxisTakesDegrees()
        {
            Transform t = Scene.Create("t");
            t.rotation = Quaternion.Euler(0, 0, 90);
            // In world space the axis is taken as given; in self space it is a local axis.
            t.Rotate(Vector3.Up, 90, CoordinateSpace.World);
            SameRotation(Quaternion.AngleAxis(90, Vector3.Up) * Quaternion.Euler(0, 0, 90), t.rotation);
            Transform s = Scene.Create("s");
            s.rotation = Quaternion.Euler(0, 0, 90);
            s.Rotate(Vector3.Up, 90);
            SameRotation(Quaternion.Euler(0, 0, 90) * Quaternion.AngleAxis(90, Vector3.Up), s.rotation);
        }

        [Test]
        public void RotateAroundAPointKeepsTheDistance()
        {
            Transform t = Scene.Create("t");
            t.position = new Vector3(2, 0, 0);
            t.RotateAround(new Vector3(1, 0, 0), Vector3.Up, 90);
            Near(new Vector3(1, 0, -1), t.position);
            SameRotation(Quaternion.Euler(0, 90, 0), t.rotation);
            t.RotateAround(new Vector3(1, 0, 0), Vector3.Up, 0);
            Near(new Vector3(1, 0, -1), t.position);
        }

        [Test]
        public void TheTwoArgumentRotationsTakeRadians()
        {
            Transform t = Scene.Create("t");
            t.RotateAround(Vector3.Up, (float)Math.PI);
            SameRotation(Quaternion.Euler(0, 180, 0), t.rotation);
            Transform u = Scene.Create("u");
            u.RotateAround(Vector3.Up, 90);
            SameRotation(Quaternion.AngleAxis((float)(90 * 180 / Math.PI), Vector3.Up), u.rotation);
            Transform v = Scene.Create("v");
            v.RotateAroundLocal(Vector3.Forward, (float)(Math.PI / 2));
            SameRotation(Quaternion.Euler(0, 0, 90), v.rotation);
        }

        [Test]
        public void RotationAboutAZeroAxisChangesNothing()
        {
            Transform t = Scene.Create("t");
            t.rotation = Quaternion.Euler(10, 20, 30);
            Quaternion before = t.rotation;
            t.RotateAround(Vector3.Zero, 1.0f);
            t.RotateAroundLocal(Vector3.Zero, 1.0f);
            t.Rotate(Vector3.Zero, 45);
            Assert.AreEqual(before.x, t.rotation.x);
            Assert.AreEqual(before.w, t.rotation.w);
        }

        [Test]
        public void LookAtAimsTheForwardAxis()
        {
            Transform t = Scene.Create("t");
            t.position = new Vector3(1, 1, 1);
            t.LookAt(new Vector3(1, 1, 5));
            SameRotation(Quaternion.Identity, t.rotation);
            t.LookAt(new Vector3(5, 1, 1));
            Near(Vector3.Right, t.GetForwardAxis());

            // Straight above with the default up: the turn of (0, 0, 1) onto (0, 1, 0).
            t.LookAt(new Vector3(1, 9, 1));
            SameRotation(Quaternion.FromToRotation(Vector3.Forward, Vector3.Up), t.rotation);

            Quaternion before = t.rotation;
            t.LookAt(new Vector3(1, 1, 1));
            Assert.AreEqual(before.x, t.rotation.x);
            Assert.AreEqual(before.w, t.rotation.w);

            Transform target = Scene.Create("target");
            target.position = new Vector3(1, 1, -3);
            t.LookAt(target);
            Near(Vector3.Back, t.GetForwardAxis());
            Scene.DestroyLeaf(target);
            t.LookAt(target);
            t.LookAt((Transform)null, Vector3.Up);
            Near(Vector3.Back, t.GetForwardAxis());
        }
    }
}
