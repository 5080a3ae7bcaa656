using System.Collections;
using qor.Tween;
using VaravEngine;
using static VaravTestCases.CaseChecks;

namespace TweenScripts
{
    // Which preparation and step the kind and mode words pick, read from the component they
    // leave: the step's name and the slots the preparation filled.
    public static class DispatchCases
    {
        static TweenDriver Prepared(GameObject target, params object[] pairs)
        {
            TweenDriver.Launch(target, TweenDriver.BuildArguments(pairs));
            TweenDriver[] drivers = target.GetComponents<TweenDriver>();
            TweenDriver driver = drivers[drivers.Length - 1];
            driver.PrepareTweenKind();
            return driver;
        }

        static string StepOf(TweenDriver driver)
        {
            return driver.stepFunction == null ? "none" : driver.stepFunction.Method.Name;
        }

        public static string PathKeysWinOverPositions()
        {
            return Run(() =>
            {
                Fresh.Registry();
                GameObject cart = new GameObject("Cart");
                Vector3[] points = { new Vector3(0, 0, 0), new Vector3(4, 0, 0), new Vector3(4, 4, 0) };
                TweenDriver path = Prepared(cart, "kind", "move", "mode", "to", "path", points, "position", new Vector3(9, 9, 9));
                Check(StepOf(path) == "StepMoveAlongPath", "path row, not " + StepOf(path));
                Check(path.pathSpline != null, "a spline was built");

                GameObject plain = new GameObject("Plain");
                TweenDriver to = Prepared(plain, "kind", "move", "mode", "to", "position", new Vector3(9, 9, 9));
                Check(StepOf(to) == "StepMoveTo" && to.vector3Values[1] == new Vector3(9, 9, 9), "plain move to: " + StepOf(to));
            });
        }

        public static string MoveAddAndByAreOneRow()
        {
            return Run(() =>
            {
                Fresh.Registry();
                TweenDriver add = Prepared(NewAt("Add"), "kind", "move", "mode", "add", "amount", new Vector3(1, 2, 3));
                TweenDriver by = Prepared(NewAt("By"), "kind", "move", "mode", "by", "amount", new Vector3(1, 2, 3));
                Check(StepOf(add) == "StepMoveBy" && StepOf(by) == "StepMoveBy", StepOf(add) + " and " + StepOf(by));
                for (int slot = 0; slot < 5; slot++)
                    Check(add.vector3Values[slot] == by.vector3Values[slot], "slot " + slot + " differs");
                add.percentage = by.percentage = 0.5f;
                add.easingFunction = add.Linear;
                by.easingFunction = by.Linear;
                add.stepFunction();
                by.stepFunction();
                Check(MovedAlike(add.transform.position, by.transform.position), "the two steps move alike");
            });
        }

        static GameObject NewAt(string name)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.transform.position = new Vector3(5, 0, 0);
            return gameObject;
        }

        static bool MovedAlike(Vector3 a, Vector3 b)
        {
            return Vector3.Distance(a, b) < 1e-5f && a != new Vector3(5, 0, 0);
        }

        public static string ValueColorIsAPlainValue()
        {
            return Run(() =>
            {
                Fresh.Registry();
                TweenDriver driver = Prepared(new GameObject("Lamp"), "kind", "value", "mode", "color", "from", Color.Red, "to", Color.Blue);
                Check(StepOf(driver) == "StepColorValues", "the value row, not " + StepOf(driver));
                Check(driver.colorValues.GetLength(0) == 1 && driver.colorValues[0, 1] == Color.Blue, "one row of the given colours");
            });
        }

        // Words are matched exactly, and any word that is no row of its group prepares nothing.
        public static string UnknownWordsPrepareNothing()
        {
            return Run(() =>
            {
                Fresh.Registry();
                object[][] tables =
                {
                    new object[] { "kind", "move", "mode", "TO", "position", Vector3.One },
                    new object[] { "kind", "Move", "mode", "to", "position", Vector3.One },
                    new object[] { "kind", "move", "position", Vector3.One },
                    new object[] { "mode", "to", "position", Vector3.One },
                    new object[] { "kind", "spin", "mode", "to", "position", Vector3.One },
                    new object[] { "kind", "value", "mode", "vector4", "from", Vector3.One, "to", Vector3.One },
                    new object[] { "kind", "face", "mode", "by", "lookat", Vector3.One },
                };
                foreach (object[] pairs in tables)
                {
                    TweenDriver driver = Prepared(new GameObject("Idle"), pairs);
                    Check(driver.stepFunction == null && driver.vector3Values == null, driver.kind + "/" + driver.mode + " prepared " + StepOf(driver));
                }
            });
        }

        public static string PlayClipIgnoresItsMode()
        {
            return Run(() =>
            {
                Fresh.Registry();
                foreach (string mode in new string[] { null, "to", "anything" })
                {
                    AudioClip clip = Native.SilentClip(2.0f);
                    TweenDriver driver = mode == null ? Prepared(new GameObject("Bell"), "kind", "playclip", "clip", clip)
                                                      : Prepared(new GameObject("Bell"), "kind", "playclip", "mode", mode, "clip", clip);
                    Check(StepOf(driver) == "StepPlayClip", (mode ?? "no mode") + ": " + StepOf(driver));
                    Check(driver.audioSource != null && driver.audioSource.clip == clip, (mode ?? "no mode") + ": the clip is on the source");
                    Check(System.Math.Abs(driver.duration - 2.0f) < 1e-4f, "lasts the clip");
                }
            });
        }
    }
}
