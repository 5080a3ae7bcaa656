using System;
using System.Collections;
using qor.Tween;
using VaravEngine;
using static VaravTestCases.CaseChecks;

namespace TweenScripts
{
    // What the preparers capture from the table and the object, called directly on a launched
    // component whose life cycle has not begun.
    public static class PrepareFixture
    {
        public static TweenDriver On(GameObject target, params object[] pairs)
        {
            TweenDriver.Launch(target, TweenDriver.NormalizeArguments(TweenDriver.BuildArguments(pairs)));
            TweenDriver[] drivers = target.GetComponents<TweenDriver>();
            return drivers[drivers.Length - 1];
        }

        public static GameObject Object(Vector3 position, Vector3 angles)
        {
            GameObject gameObject = new GameObject("Tweened");
            gameObject.transform.position = position;
            gameObject.transform.rotation = Quaternion.Euler(angles);
            return gameObject;
        }

        public static bool Near(Vector3 a, Vector3 b, float tolerance = 1e-3f)
        {
            return Math.Abs(a.x - b.x) <= tolerance && Math.Abs(a.y - b.y) <= tolerance && Math.Abs(a.z - b.z) <= tolerance;
        }

        public static bool Registered(TweenDriver driver)
        {
            return TweenDriver.registry.Contains(driver.arguments);
        }
    }

    public static class PrepareCases
    {
        static readonly Vector3 Start = new Vector3(1, 2, 3);

        public static string RotateToTakesTheShortWay()
        {
            return Run(() =>
            {
                Fresh.Registry();
                // start y, target y, prepared end y
                float[,] cases = { { 350, 10, 370 }, { 10, 350, -10 }, { 0, 180, 180 }, { 0, 181, -179 } };
                for (int i = 0; i < cases.GetLength(0); i++)
                {
                    TweenDriver driver = PrepareFixture.On(PrepareFixture.Object(Start, new Vector3(0, cases[i, 0], 0)),
                                                     "rotation", new Vector3(0, cases[i, 1], 0));
                    driver.PrepareRotateTo();
                    Vector3 end = driver.vector3Values[1];
                    Check(driver.vector3Values.Length == 3, "three slots");
                    Check(PrepareFixture.Near(end, new Vector3(0, cases[i, 2], 0)), cases[i, 0] + " to " + cases[i, 1] + ": " + end);
                }

                GameObject other = PrepareFixture.Object(Vector3.Zero, new Vector3(0, 300, 0));
                TweenDriver fromTransform = PrepareFixture.On(PrepareFixture.Object(Start, Vector3.Zero), "rotation", other.transform);
                fromTransform.PrepareRotateTo();
                Check(PrepareFixture.Near(fromTransform.vector3Values[1], new Vector3(0, -60, 0)), "another object's angles, the short way: " +
                                                                                              fromTransform.vector3Values[1]);

                TweenDriver axis = PrepareFixture.On(PrepareFixture.Object(Start, new Vector3(0, 0, 350)), "x", 270.0f, "z", 20.0f, "speed", 10.0f);
                axis.PrepareRotateTo();
                Check(PrepareFixture.Near(axis.vector3Values[1], new Vector3(-90, 0, 380)), "axis keys set, then the short way: " +
                                                                                      axis.vector3Values[1]);
                Check(Math.Abs(axis.duration - Vector3.Distance(axis.vector3Values[0], axis.vector3Values[1]) / 10) < 1e-4f,
                      "the speed over the corrected turn: " + axis.duration);

                TweenDriver number = PrepareFixture.On(PrepareFixture.Object(Start, Vector3.Zero), "rotation", 5.0f);
                number.PrepareRotateTo();
                Check(number.vector3Values[1] == number.vector3Values[0], "a number is neither transform nor vector: no turn");

                TweenDriver local = PrepareFixture.On(PrepareFixture.Object(Start, new Vector3(0, 40, 0)), "uselocal", true, "y", 50.0f);
                local.transform.parent = PrepareFixture.Object(Vector3.Zero, new Vector3(0, 30, 0)).transform;
                local.PrepareRotateTo();
                Check(PrepareFixture.Near(local.vector3Values[0], new Vector3(0, 10, 0)), "the local angles under a turned parent: " +
                                                                                   local.vector3Values[0]);
            });
        }

        public static string RelativeTurnsAddDegreesOrWholeTurns()
        {
            return Run(() =>
            {
                Fresh.Registry();
                Vector3 angles = new Vector3(0, 30, 0);
                TweenDriver half = PrepareFixture.On(PrepareFixture.Object(Start, angles), "amount", new Vector3(0, 0.5f, 0));
                half.PrepareRotateBy();
                Check(half.vector3Values.Length == 4, "four slots");
                Check(PrepareFixture.Near(half.vector3Values[1], new Vector3(0, 210, 0)), "half a turn: " + half.vector3Values[1]);
                Check(half.vector3Values[3] == half.vector3Values[0] && PrepareFixture.Near(half.vector3Values[0], angles),
                      "the last applied starts at the start");

                TweenDriver twice = PrepareFixture.On(PrepareFixture.Object(Start, angles), "y", 2.0f);
                twice.PrepareRotateBy();
                Check(PrepareFixture.Near(twice.vector3Values[1], new Vector3(0, 750, 0)), "two whole turns, not shortened: " +
                                                                                    twice.vector3Values[1]);

                TweenDriver add = PrepareFixture.On(PrepareFixture.Object(Start, angles), "amount", new Vector3(0, 270, 0), "speed", 90.0f);
                add.PrepareRotateAdd();
                Check(PrepareFixture.Near(add.vector3Values[1], new Vector3(0, 300, 0)), "degrees added as given: " + add.vector3Values[1]);
                Check(add.vector3Values[3] == add.vector3Values[0], "the last applied starts at the start");
                Check(Math.Abs(add.duration - 3) < 1e-4f, "270 degrees at 90 a second: " + add.duration);

                TweenDriver addAxis = PrepareFixture.On(PrepareFixture.Object(Start, angles), "x", 10.0f);
                addAxis.PrepareRotateAdd();
                Check(PrepareFixture.Near(addAxis.vector3Values[1], new Vector3(10, 30, 0)), "an axis key adds: " + addAxis.vector3Values[1]);
            });
        }

        public static string SpeedTurnsTheDistanceIntoTheDuration()
        {
            return Run(() =>
            {
                Fresh.Registry();
                GameObject target = PrepareFixture.Object(Start, Vector3.Zero);

                TweenDriver flat = PrepareFixture.On(target, "from", new Vector2(0, 0), "to", new Vector2(3, 4), "speed", 5.0f);
                flat.PrepareVector2Values();
                Check(Math.Abs(flat.duration - 1) < 1e-6f, "(0, 0) to (3, 4) at 5: " + flat.duration);

                TweenDriver number = PrepareFixture.On(target, "from", 10.0f, "to", 2.0f, "speed", 4.0f);
                number.PrepareFloatValues();
                Check(number.duration == 2, "a number's absolute difference: " + number.duration);

                TweenDriver still = PrepareFixture.On(target, "from", new Vector3(1, 1, 1), "to", new Vector3(1, 1, 1), "speed", 3.0f);
                still.PrepareVector3Values();
                Check(still.duration == 0, "equal start and end: " + still.duration);

                TweenDriver stay = PrepareFixture.On(target, "speed", 3.0f);
                stay.PrepareMoveTo();
                Check(stay.vector3Values[1] == Start && stay.duration == 0, "a move without a target stays, at once");

                TweenDriver given = PrepareFixture.On(target, "from", 0.0f, "to", 10.0f, "duration", 7.0f);
                given.PrepareFloatValues();
                Check(given.duration == 7, "without speed the given duration stays");

                TweenDriver rect = PrepareFixture.On(target, "from", new Rect(0, 0, 1, 1), "to", new Rect(5, 5, 2, 2), "speed", 1.0f,
                                               "duration", 7.0f);
                rect.PrepareRectValues();
                Check(rect.duration == 7, "rectangles have no speed");
                TweenDriver shake = PrepareFixture.On(target, "amount", new Vector3(4, 0, 0), "speed", 1.0f, "duration", 7.0f);
                shake.PrepareShakePosition();
                Check(shake.duration == 7, "shakes have no speed");
            });
        }

        public static string ValuesTakeFromAndTo()
        {
            return Run(() =>
            {
                Fresh.Registry();
                GameObject target = PrepareFixture.Object(Start, Vector3.Zero);
                TweenDriver number = PrepareFixture.On(target, "from", 0.0f, "to", 10.0f);
                number.PrepareFloatValues();
                Check(number.floatValues.Length == 3 && number.floatValues[0] == 0 && number.floatValues[1] == 10, "float slots");

                TweenDriver whole = PrepareFixture.On(target, "from", 1, "to", 3.0);
                whole.PrepareFloatValues();
                Check(whole.floatValues[0] == 1 && whole.floatValues[1] == 3, "an int and a double arrive as floats");

                TweenDriver color = PrepareFixture.On(target, "from", new Color(1, 0, 0, 1), "to", new Color(0, 0, 1, 0.5f));
                color.PrepareColorValues();
                Check(color.colorValues.GetLength(0) == 1 && color.colorValues.GetLength(1) == 3, "one row of three");
                Check(color.colorValues[0, 0] == new Color(1, 0, 0, 1) && color.colorValues[0, 1] == new Color(0, 0, 1, 0.5f), "colour slots");

                TweenDriver rect = PrepareFixture.On(target, "from", new Rect(0, 1, 2, 3), "to", new Rect(4, 5, 6, 7));
                rect.PrepareRectValues();
                Check(rect.rectValues.Length == 3 && rect.rectValues[1].Height == 7 && rect.rectValues[0].X == 0, "rect slots");

                TweenDriver missing = PrepareFixture.On(target, "from", 0.0f);
                Throws<NullReferenceException>(() => missing.PrepareFloatValues());
                TweenDriver mixed = PrepareFixture.On(target, "from", new Vector3(1, 2, 3), "to", 4.0f);
                Throws<InvalidCastException>(() => mixed.PrepareVector3Values());
                Check(mixed.vector3Values[0] == new Vector3(1, 2, 3), "what was read before the wrong type stays");
            });
        }

        public static string MovesReadTheirSpaceAndTarget()
        {
            return Run(() =>
            {
                Fresh.Registry();
                GameObject parent = PrepareFixture.Object(new Vector3(100, 0, 0), Vector3.Zero);
                GameObject destination = PrepareFixture.Object(new Vector3(7, 8, 9), Vector3.Zero);
                GameObject child = PrepareFixture.Object(new Vector3(101, 2, 3), new Vector3(0, 45, 0));
                child.transform.parent = parent.transform;

                TweenDriver local = PrepareFixture.On(child, "uselocal", true, "position", destination.transform);
                local.PrepareMoveTo();
                Check(PrepareFixture.Near(local.vector3Values[0], new Vector3(1, 2, 3)), "local start: " + local.vector3Values[0]);
                Check(local.vector3Values[1] == new Vector3(7, 8, 9), "the other object's world position, unconverted");

                TweenDriver axes = PrepareFixture.On(child, "x", 5.0f, "z", -1.0f);
                axes.PrepareMoveTo();
                Check(PrepareFixture.Near(axes.vector3Values[1], new Vector3(5, 2, -1)), "axis keys set: " + axes.vector3Values[1]);

                TweenDriver main = PrepareFixture.On(child, "position", new Vector3(0, 0, 0), "x", 5.0f);
                main.PrepareMoveTo();
                Check(main.vector3Values[1] == Vector3.Zero, "axis keys are not read beside the main key");

                TweenDriver facing = PrepareFixture.On(child, "position", new Vector3(0, 10, 0), "facetravel", true, "lookat", parent.transform);
                facing.PrepareMoveTo();
                Check(facing.arguments["lookat"] is Vector3 && (Vector3)facing.arguments["lookat"] == new Vector3(0, 10, 0),
                      "facing the way replaces the caller's lookat with the end");
                TweenDriver notFacing = PrepareFixture.On(child, "position", new Vector3(0, 10, 0), "facetravel", false);
                notFacing.PrepareMoveTo();
                Check(!notFacing.arguments.Contains("lookat"), "facetravel false stores nothing");

                TweenDriver word = PrepareFixture.On(child, "position", "there");
                word.PrepareMoveTo();
                Check(word.vector3Values[1] == word.vector3Values[0], "a text is neither transform nor vector: no move");

                TweenDriver by = PrepareFixture.On(child, "amount", new Vector3(10, 0, 0), "facetravel", true, "speed", 5.0f);
                by.PrepareMoveBy();
                Vector3 world = child.transform.position;
                Check(by.vector3Values.Length == 5, "five slots");
                Check(by.vector3Values[0] == world && by.vector3Values[3] == world, "world start, and the last applied with it");
                Check(by.vector3Values[1] == world + new Vector3(10, 0, 0), "the amount added");
                Check(PrepareFixture.Near(by.vector3Values[4], new Vector3(0, 45, 0)), "the world orientation at the start");
                Check((Vector3)by.arguments["lookat"] == by.vector3Values[1] && Math.Abs(by.duration - 2) < 1e-5f, "facing and speed");

                TweenDriver byAxis = PrepareFixture.On(child, "y", 2.0f);
                byAxis.PrepareMoveBy();
                Check(byAxis.vector3Values[1] == world + new Vector3(0, 2, 0), "an axis key adds");

                TweenDriver byNumber = PrepareFixture.On(child, "amount", 3.0f);
                Throws<InvalidCastException>(() => byNumber.PrepareMoveBy());
            });
        }

        public static string ScalesSetMultiplyOrAdd()
        {
            return Run(() =>
            {
                Fresh.Registry();
                Vector3 scale = new Vector3(2, 3, 4);
                GameObject model = PrepareFixture.Object(Vector3.Zero, Vector3.Zero);
                model.transform.localScale = new Vector3(5, 5, 5);
                object[][] cases =
                {
                    new object[] { "to", new object[] { "scale", model.transform }, new Vector3(5, 5, 5) },
                    new object[] { "to", new object[] { "scale", new Vector3(1, 1, 1) }, new Vector3(1, 1, 1) },
                    new object[] { "to", new object[] { "y", 7.0f }, new Vector3(2, 7, 4) },
                    new object[] { "by", new object[] { "amount", new Vector3(2, 0.5f, 1) }, new Vector3(4, 1.5f, 4) },
                    new object[] { "by", new object[] { "y", 2.0f }, new Vector3(2, 6, 4) },
                    new object[] { "add", new object[] { "amount", new Vector3(1, -1, 0) }, new Vector3(3, 2, 4) },
                    new object[] { "add", new object[] { "x", 1.0f }, new Vector3(3, 3, 4) },
                };
                foreach (object[] c in cases)
                {
                    GameObject target = PrepareFixture.Object(Vector3.Zero, Vector3.Zero);
                    target.transform.localScale = scale;
                    TweenDriver driver = PrepareFixture.On(target, (object[])c[1]);
                    string mode = (string)c[0];
                    if (mode == "to")
                        driver.PrepareScaleTo();
                    else if (mode == "by")
                        driver.PrepareScaleBy();
                    else
                        driver.PrepareScaleAdd();
                    string what = mode + " " + ((object[])c[1])[0];
                    Check(driver.vector3Values.Length == 3 && driver.vector3Values[0] == scale, what + ": start");
                    Check(PrepareFixture.Near(driver.vector3Values[1], (Vector3)c[2]), what + ": " + driver.vector3Values[1]);
                }
            });
        }

        public static string ShakesAndImpulsesKeepTheirStartsAndMagnitudes()
        {
            return Run(() =>
            {
                Fresh.Registry();
                GameObject parent = PrepareFixture.Object(new Vector3(100, 0, 0), Vector3.Zero);
                GameObject child = PrepareFixture.Object(new Vector3(101, 2, 3), new Vector3(0, 45, 0));
                child.transform.parent = parent.transform;
                child.transform.localScale = new Vector3(2, 2, 2);
                Vector3 world = child.transform.position;
                Vector3 angles = child.transform.GetWorldEulerAngles();

                TweenDriver shake = PrepareFixture.On(child, "x", 1.0f);
                shake.PrepareShakePosition();
                Check(shake.vector3Values.Length == 4 && shake.vector3Values[1] == new Vector3(1, 0, 0), "an axis key from zero");
                Check(shake.vector3Values[0] == world && shake.vector3Values[3] == angles, "world start and orientation");
                TweenDriver localShake = PrepareFixture.On(child, "uselocal", true, "amount", new Vector3(0, 1, 0));
                localShake.PrepareShakePosition();
                Check(PrepareFixture.Near(localShake.vector3Values[0], new Vector3(1, 2, 3)), "the local start: " + localShake.vector3Values[0]);

                TweenDriver shakeScale = PrepareFixture.On(child, "z", 0.5f);
                shakeScale.PrepareShakeScale();
                Check(shakeScale.vector3Values[0] == new Vector3(2, 2, 2) && shakeScale.vector3Values[1] == new Vector3(0, 0, 0.5f), "scale");
                TweenDriver shakeTurn = PrepareFixture.On(child, "amount", new Vector3(0, 10, 0), "uselocal", true);
                shakeTurn.PrepareShakeRotation();
                Check(shakeTurn.vector3Values[0] == angles && shakeTurn.vector3Values[1] == new Vector3(0, 10, 0), "turns read world angles");

                TweenDriver kick = PrepareFixture.On(child, "amount", new Vector3(0, 2, -3), "uselocal", true);
                kick.PrepareImpulsePosition();
                Check(kick.vector3Values.Length == 5 && kick.vector3Values[0] == world, "impulses read world positions");
                Check(kick.vector3Values[1] == new Vector3(0, 2, -3) && kick.vector3Values[3] == Vector3.Zero &&
                      kick.vector3Values[4] == angles, "amount, no offset yet, orientation");
                TweenDriver kickTurn = PrepareFixture.On(child, "y", 30.0f);
                kickTurn.PrepareImpulseRotation();
                Check(kickTurn.vector3Values.Length == 4 && kickTurn.vector3Values[0] == angles &&
                      kickTurn.vector3Values[1] == new Vector3(0, 30, 0) && kickTurn.vector3Values[3] == Vector3.Zero, "turn impulse");
                TweenDriver kickScale = PrepareFixture.On(child);
                kickScale.PrepareImpulseScale();
                Check(kickScale.vector3Values.Length == 3 && kickScale.vector3Values[1] == Vector3.Zero, "nothing given: no magnitude");
            });
        }

        static float Overshooting(float start, float end, float value)
        {
            return start + (end - start) * value * 1.3f;
        }

        // What a preparer leaves is what its step reads: the two halves agree on every slot.
        public static string PreparedSlotsDriveTheirSteps()
        {
            return Run(() =>
            {
                Fresh.Registry();
                TweenDriver value = PrepareFixture.On(new GameObject("Value"), "from", 0.0f, "to", 10.0f, "easing", "linear");
                value.PrepareFloatValues();
                value.percentage = 0.5f;
                value.StepFloatValues();
                Check((float)value.arguments["updatemessageparam"] == 5.0f, "halfway: " + value.arguments["updatemessageparam"]);
                value.easingFunction = Overshooting;
                value.percentage = 1.0f;
                value.StepFloatValues();
                Check((float)value.arguments["updatemessageparam"] == 10.0f, "exactly the end with an overshooting ease");

                GameObject turner = PrepareFixture.Object(Start, new Vector3(0, 350, 0));
                TweenDriver turn = PrepareFixture.On(turner, "rotation", new Vector3(0, 10, 0), "easing", "linear");
                turn.PrepareRotateTo();
                turn.percentage = 0.5f;
                turn.StepRotateTo();
                float halfway = turner.transform.GetWorldEulerAngles().y;
                Check(halfway < 1e-3f || halfway > 360 - 1e-3f, "through 0, the short way: " + halfway);
                turn.percentage = 1.0f;
                turn.StepRotateTo();
                Check(PrepareFixture.Near(turner.transform.GetWorldEulerAngles(), new Vector3(0, 10, 0)), "at the end");

                GameObject rider = PrepareFixture.Object(new Vector3(0, 5, 0), Vector3.Zero);
                TweenDriver path = PrepareFixture.On(rider, "path", new[] { new Vector3(0, 0, 0), new Vector3(10, 0, 0) }, "easing", "linear");
                path.PrepareMoveAlongPath();
                path.percentage = 0.0f;
                path.StepMoveAlongPath();
                Check(PrepareFixture.Near(rider.transform.position, new Vector3(0, 5, 0)), "the path begins at the object: " +
                                                                                          rider.transform.position);
                path.percentage = 1.0f;
                path.StepMoveAlongPath();
                Check(PrepareFixture.Near(rider.transform.position, new Vector3(10, 0, 0)), "and ends at the last point: " +
                                                                                           rider.transform.position);

                GameObject mover = PrepareFixture.Object(Start, new Vector3(0, 90, 0));
                TweenDriver by = PrepareFixture.On(mover, "amount", new Vector3(10, 0, 0), "space", "World", "easing", "linear");
                by.PrepareMoveBy();
                foreach (float step in new[] { 0.0f, 0.25f, 0.5f, 1.0f })
                {
                    by.percentage = step;
                    by.StepMoveBy();
                }
                Check(PrepareFixture.Near(mover.transform.position, Start + new Vector3(10, 0, 0)), "the amount, covered once: " +
                                                                                                  mover.transform.position);
            });
        }
    }
}
