using System;
using System.Collections.Generic;
using qor.Tween;
using VaravEngine;
using static TweenScripts.Prepared;
using static VaravTestCases.CaseChecks;

namespace TweenScripts
{
    // The apply steps on hand-prepared value arrays at percentages the cases set.
    public static class StepCases
    {
        static object Reported(TweenDriver driver)
        {
            return driver.arguments[TweenWords.UpdateMessageParam];
        }

        public static string FloatValueAtHalfAndAtTheEnd()
        {
            return Run(() =>
            {
                TweenDriver driver = On(new GameObject("Value"));
                driver.floatValues = new float[] { 0, 10, 0 };
                driver.percentage = 0.5f;
                driver.StepFloatValues();
                object half = Reported(driver);
                Check(half is float && (float)half == 5.0f, "at 0.5: " + half);
                driver.easingFunction = Overshooting;
                driver.percentage = 0.99999f;
                driver.StepFloatValues();
                Check((float)Reported(driver) > 12.9f, "short of the end the curve's own value: " + Reported(driver));
                driver.percentage = 1.0f;
                driver.StepFloatValues();
                Check((float)Reported(driver) == 10.0f, "exactly the end at 1: " + Reported(driver));
            });
        }

        // Each kind eases its components in their order with one call each, and snaps at 1.
        public static string EveryValueKindEasesItsComponents()
        {
            return Run(() =>
            {
                TweenDriver driver = On(new GameObject("Values"));
                List<float> starts = new List<float>();
                var kinds = new[]
                {
                    new
                    {
                        Name = "vector2",
                        Prepare = (Action)(() => driver.vector2Values = new[] { new Vector2(1, 2), new Vector2(11, 22), new Vector2(0, 0) }),
                        Step = (Action)driver.StepVector2Values,
                        Starts = new float[] { 1, 2 },
                        Half = (object)new Vector2(6, 12),
                        End = (object)new Vector2(11, 22)
                    },
                    new
                    {
                        Name = "vector3",
                        Prepare = (Action)(() => driver.vector3Values = new[] { new Vector3(1, 2, 3), new Vector3(11, 22, -3), Vector3.Zero }),
                        Step = (Action)driver.StepVector3Values,
                        Starts = new float[] { 1, 2, 3 },
                        Half = (object)new Vector3(6, 12, 0),
                        End = (object)new Vector3(11, 22, -3)
                    },
                    new
                    {
                        Name = "rect",
                        Prepare = (Action)(() => driver.rectValues = new[] { new Rect(1, 2, 3, 4), new Rect(11, -2, 5, 40), new Rect(0, 0, 0, 0) }),
                        Step = (Action)driver.StepRectValues,
                        Starts = new float[] { 1, 2, 3, 4 },
                        Half = (object)new Rect(6, 0, 4, 22),
                        End = (object)new Rect(11, -2, 5, 40)
                    },
                };
                foreach (var kind in kinds)
                {
                    kind.Prepare();
                    starts.Clear();
                    driver.easingFunction = (start, end, value) =>
                    {
                        starts.Add(start);
                        return start + (end - start) * value;
                    };
                    driver.percentage = 0.5f;
                    kind.Step();
                    Check(string.Join(",", starts) == string.Join(",", kind.Starts), kind.Name + " eased " + string.Join(",", starts));
                    Check(kind.Half.Equals(Reported(driver)), kind.Name + " at 0.5: " + Reported(driver));
                    driver.easingFunction = StoppingShort;
                    driver.percentage = 1.0f;
                    kind.Step();
                    Check(kind.End.Equals(Reported(driver)), kind.Name + " at 1: " + Reported(driver));
                }
            });
        }

        public static string ColorValuesUseTheFirstRow()
        {
            return Run(() =>
            {
                GameObject lit = new GameObject("Lit value");
                lit.AddComponent<Light>().color = Color.Black;
                TweenDriver driver = On(lit);
                driver.colorValues = new Color[1, 3];
                driver.colorValues[0, 0] = new Color(0, 0, 0, 0);
                driver.colorValues[0, 1] = new Color(1, 0.5f, 0.25f, 1);
                driver.percentage = 0.5f;
                driver.StepColorValues();
                object half = Reported(driver);
                Check(half is Color && Near((Color)half, new Color(0.5f, 0.25f, 0.125f, 0.5f)), "at 0.5: " + half);
                driver.easingFunction = StoppingShort;
                driver.percentage = 1.0f;
                driver.StepColorValues();
                Check(((Color)Reported(driver)).Equals(new Color(1, 0.5f, 0.25f, 1)), "at 1: " + Reported(driver));
                Check(lit.light.color.Equals(Color.Black), "a value tween colours nothing: " + lit.light.color);
            });
        }

        public static string MoveToWritesWorldOrLocal()
        {
            return Run(() =>
            {
                GameObject parent = At("Parent", new Vector3(5, 0, 0));
                GameObject child = At("Child", new Vector3(5, 0, 0));
                child.transform.parent = parent.transform;
                foreach (bool local in new[] { false, true })
                {
                    child.transform.localPosition = Vector3.Zero;
                    TweenDriver driver = On(child);
                    driver.useLocal = local;
                    driver.vector3Values = new[] { Vector3.Zero, new Vector3(10, 0, 0), Vector3.Zero };
                    driver.percentage = 0.5f;
                    driver.StepMoveTo();
                    Vector3 world = child.transform.position;
                    Check(Same(world, local ? new Vector3(10, 0, 0) : new Vector3(5, 0, 0)), (local ? "local" : "world") + " at 0.5: " + world);
                    Check(Same(driver.preUpdate, new Vector3(5, 0, 0)) && Same(driver.postUpdate, world),
                          "world poses before and after: " + driver.preUpdate + " " + driver.postUpdate);
                    driver.easingFunction = StoppingShort;
                    driver.percentage = 1.0f;
                    driver.StepMoveTo();
                    Vector3 end = local ? child.transform.localPosition : child.transform.position;
                    Check(Same(end, new Vector3(10, 0, 0)), (local ? "local" : "world") + " at 1: " + end);
                }
            });
        }

        public static string ScaleIsAlwaysLocal()
        {
            return Run(() =>
            {
                GameObject parent = new GameObject("Big parent");
                parent.transform.localScale = new Vector3(2, 2, 2);
                GameObject child = new GameObject("Scaled child");
                child.transform.parent = parent.transform;
                TweenDriver driver = On(child);
                driver.vector3Values = new[] { Vector3.One, new Vector3(3, 1, 5), Vector3.Zero };
                driver.percentage = 0.5f;
                driver.StepScale();
                Check(Same(child.transform.localScale, new Vector3(2, 1, 3)), "local at 0.5: " + child.transform.localScale);
                driver.easingFunction = Overshooting;
                driver.percentage = 1.0f;
                driver.StepScale();
                Check(Same(child.transform.localScale, new Vector3(3, 1, 5)), "local at 1: " + child.transform.localScale);
            });
        }

        public static string RotateToLandsExactly()
        {
            return Run(() =>
            {
                GameObject turner = new GameObject("Turner");
                TweenDriver driver = On(turner);
                driver.vector3Values = new[] { Vector3.Zero, new Vector3(0, 90, 0), Vector3.Zero };
                driver.percentage = 0.5f;
                driver.StepRotateTo();
                Check(SameTurn(turner.transform.rotation, Quaternion.Euler(new Vector3(0, 45, 0))), "halfway: " + turner.transform.GetWorldEulerAngles());
                Check(Near(driver.preUpdate, Vector3.Zero) && Near(driver.postUpdate, new Vector3(0, 45, 0)),
                      "world angles before and after: " + driver.preUpdate + " " + driver.postUpdate);
                driver.easingFunction = StoppingShort;
                driver.percentage = 1.0f;
                driver.StepRotateTo();
                Check(turner.transform.rotation == Quaternion.Euler(new Vector3(0, 90, 0)), "exactly Euler (0, 90, 0): " + turner.transform.rotation);

                // Local angles on a turned parent.
                GameObject parent = new GameObject("Turned parent");
                parent.transform.SetWorldEulerAngles(new Vector3(0, 30, 0));
                GameObject child = new GameObject("Local turner");
                child.transform.parent = parent.transform;
                driver = On(child);
                driver.useLocal = true;
                driver.vector3Values = new[] { Vector3.Zero, new Vector3(0, 90, 0), Vector3.Zero };
                driver.percentage = 1.0f;
                driver.StepRotateTo();
                Check(SameTurn(child.transform.localRotation, Quaternion.Euler(new Vector3(0, 90, 0))), "local: " + child.transform.localEulerAngles);
                Check(Near(driver.postUpdate, new Vector3(0, 120, 0), 1e-3f), "the poses are world angles: " + driver.postUpdate);
            });
        }

        // Facing neither snaps nor hands off: with a body the transform turns at once.
        public static string FaceToTurnsWithoutSnapOrBody()
        {
            return Run(() =>
            {
                GameObject face = new GameObject("Face");
                face.AddComponent<Rigidbody>().useGravity = false;
                TweenDriver driver = On(face);
                driver.usePhysics = true;
                driver.vector3Values = new[] { Vector3.Zero, new Vector3(0, 90, 0), Vector3.Zero };
                driver.easingFunction = StoppingShort;
                driver.percentage = 1.0f;
                driver.StepFaceTo();
                Check(SameTurn(face.transform.rotation, Quaternion.Euler(new Vector3(0, 45, 0))), "the curve's value, at once: " + face.transform.GetWorldEulerAngles());
            });
        }

        public static string PathStepFollowsTheSplineAndLooksAhead()
        {
            return Run(() =>
            {
                GameObject traveller = new GameObject("Traveller");
                TweenDriver driver = On(traveller);
                TweenDriver.SplinePath spline = new TweenDriver.SplinePath(
                    TweenDriver.BuildSplineControlPoints(new[] { Vector3.Zero, new Vector3(10, 0, 0), new Vector3(10, 0, 10) }));
                driver.pathSpline = spline;
                driver.percentage = 0.5f;
                driver.StepMoveAlongPath();
                Check(Same(traveller.transform.position, spline.Interpolate(0.5f)), "on the curve: " + traveller.transform.position);
                Check(!driver.arguments.Contains(TweenWords.LookAt), "no facing asked for, no point ahead");

                driver.arguments[TweenWords.FaceTravel] = true;
                driver.StepMoveAlongPath();
                Check(Same((Vector3)driver.arguments[TweenWords.LookAt], spline.Interpolate(0.55f)), "the default lead: " + driver.arguments[TweenWords.LookAt]);
                driver.arguments[TweenWords.FaceLead] = 0.2f;
                driver.StepMoveAlongPath();
                Check(Same((Vector3)driver.arguments[TweenWords.LookAt], spline.Interpolate(0.7f)), "a lead of 0.2: " + driver.arguments[TweenWords.LookAt]);
                driver.percentage = 0.9f;
                driver.StepMoveAlongPath();
                Check(Near((Vector3)driver.arguments[TweenWords.LookAt], new Vector3(10, 0, 10)), "near the end the last point: " + driver.arguments[TweenWords.LookAt]);
                driver.arguments[TweenWords.FaceTravel] = false;
                driver.arguments.Remove(TweenWords.LookAt);
                driver.StepMoveAlongPath();
                Check(!driver.arguments.Contains(TweenWords.LookAt), "facetravel false looks nowhere");

                // A curve beyond 1 stays on the path's end; local positions on a child.
                driver.easingFunction = Overshooting;
                driver.StepMoveAlongPath();
                Check(Near(traveller.transform.position, new Vector3(10, 0, 10)), "clamped to the end: " + traveller.transform.position);
                GameObject parent = At("Path parent", new Vector3(0, 5, 0));
                traveller.transform.parent = parent.transform;
                driver.useLocal = true;
                driver.easingFunction = driver.Linear;
                driver.percentage = 0.0f;
                driver.StepMoveAlongPath();
                Check(Near(traveller.transform.localPosition, Vector3.Zero) && Near(traveller.transform.position, new Vector3(0, 5, 0)),
                      "local start: " + traveller.transform.position);
            });
        }

        static TweenDriver MoveBy(GameObject target, Vector3 amount, CoordinateSpace space)
        {
            TweenDriver driver = On(target);
            driver.space = space;
            driver.easingFunction = driver.QuadraticInOut;
            driver.vector3Values = new[] { Vector3.Zero, amount, Vector3.Zero, Vector3.Zero, target.transform.GetWorldEulerAngles() };
            return driver;
        }

        static void Pass(TweenDriver driver, int frames)
        {
            for (int i = 1; i <= frames; i++)
            {
                driver.percentage = i / (float)frames;
                driver.StepMoveBy();
            }
        }

        public static string MoveBySumsToTheAmount()
        {
            return Run(() =>
            {
                var rows = new[]
                {
                    new { Space = CoordinateSpace.Self, Heading = 0.0f, Moved = new Vector3(10, 0, 0) },
                    new { Space = CoordinateSpace.Self, Heading = 90.0f, Moved = new Vector3(0, 0, -10) },
                    new { Space = CoordinateSpace.World, Heading = 90.0f, Moved = new Vector3(10, 0, 0) },
                };
                foreach (var row in rows)
                {
                    GameObject mover = At("Mover", new Vector3(1, 2, 3));
                    mover.transform.SetWorldEulerAngles(new Vector3(0, row.Heading, 0));
                    TweenDriver driver = MoveBy(mover, new Vector3(10, 0, 0), row.Space);
                    Pass(driver, 7);
                    Vector3 moved = mover.transform.position - new Vector3(1, 2, 3);
                    Check(Near(moved, row.Moved), row.Space + " heading " + row.Heading + " moved " + moved);
                }
            });
        }

        // A facing tween turns the object; the move still runs along the axes it had at start,
        // and the object is left turned as it was.
        public static string MoveByKeepsTheStartAxesUnderLookAt()
        {
            return Run(() =>
            {
                GameObject mover = At("Looking mover", Vector3.Zero);
                TweenDriver driver = MoveBy(mover, new Vector3(10, 0, 0), CoordinateSpace.Self);
                driver.arguments[TweenWords.LookAt] = new Vector3(0, 0, -5);
                driver.easingFunction = driver.Linear;
                mover.transform.SetWorldEulerAngles(new Vector3(0, 90, 0));
                Quaternion turned = mover.transform.rotation;
                for (int i = 1; i <= 4; i++)
                {
                    driver.percentage = i / 4.0f;
                    driver.StepMoveBy();
                    Check(SameTurn(mover.transform.rotation, turned), "step " + i + " left it turned " + mover.transform.GetWorldEulerAngles());
                    Check(Near(mover.transform.position, new Vector3(2.5f * i, 0, 0)), "step " + i + " along the start's x: " + mover.transform.position);
                }
            });
        }

        public static string RestartMovesBackTheWholeAmount()
        {
            return Run(() =>
            {
                GameObject mover = At("Looper", new Vector3(0, 1, 0));
                TweenDriver driver = MoveBy(mover, new Vector3(0, 0, 6), CoordinateSpace.World);
                Pass(driver, 5);
                Check(Near(mover.transform.position, new Vector3(0, 1, 6)), "first pass: " + mover.transform.position);
                driver.percentage = 0;
                driver.StepMoveBy();
                Check(Near(mover.transform.position, new Vector3(0, 1, 0)), "back at the start: " + mover.transform.position);
                Pass(driver, 3);
                Check(Near(mover.transform.position, new Vector3(0, 1, 6)), "the second pass covers the same stretch: " + mover.transform.position);
                // Back and forth: the way back applies negative differences.
                for (int i = 3; i >= 0; i--)
                {
                    driver.percentage = i / 4.0f;
                    driver.StepMoveBy();
                }
                Check(Near(mover.transform.position, new Vector3(0, 1, 0)), "back the way it came: " + mover.transform.position);
            });
        }

        public static string MoveByAddsToOtherMovement()
        {
            return Run(() =>
            {
                GameObject mover = At("Pushed", Vector3.Zero);
                TweenDriver driver = MoveBy(mover, new Vector3(10, 0, 0), CoordinateSpace.World);
                for (int i = 1; i <= 4; i++)
                {
                    mover.transform.position = mover.transform.position + new Vector3(0, 1, 0);
                    driver.percentage = i / 4.0f;
                    driver.StepMoveBy();
                }
                Check(Near(mover.transform.position, new Vector3(10, 4, 0)), "both movements: " + mover.transform.position);
            });
        }

        public static string RotateByTurnsByDifferences()
        {
            return Run(() =>
            {
                GameObject turner = new GameObject("Spinner");
                turner.transform.SetWorldEulerAngles(new Vector3(0, 10, 0));
                TweenDriver driver = On(turner);
                driver.vector3Values = new[] { Vector3.Zero, new Vector3(0, 80, 0), Vector3.Zero, Vector3.Zero };
                for (int i = 1; i <= 4; i++)
                {
                    driver.percentage = i / 4.0f;
                    driver.StepRotateBy();
                    Check(Near(driver.vector3Values[3], new Vector3(0, 20 * i, 0)), "previous follows the current: " + driver.vector3Values[3]);
                    Check(Near(driver.postUpdate, new Vector3(0, 10 + 20 * i, 0), 1e-3f), "step " + i + ": " + driver.postUpdate);
                }
                Check(SameTurn(turner.transform.rotation, Quaternion.Euler(new Vector3(0, 90, 0))), "turned by 80: " + turner.transform.GetWorldEulerAngles());
                driver.percentage = 0;
                driver.StepRotateBy();
                Check(SameTurn(turner.transform.rotation, Quaternion.Euler(new Vector3(0, 10, 0))), "a restart turns back: " + turner.transform.GetWorldEulerAngles());
            });
        }

        public static string AudioSetsVolumeAndPitch()
        {
            return Run(() =>
            {
                GameObject speaker = new GameObject("Speaker");
                AudioSource source = speaker.AddComponent<AudioSource>();
                TweenDriver driver = On(speaker);
                driver.audioSource = source;
                driver.vector2Values = new[] { new Vector2(0, 1), new Vector2(1, 3), new Vector2(0, 0) };
                driver.percentage = 0.5f;
                driver.StepAudioTo();
                Check(source.volume == 0.5f && source.pitch == 2, "at 0.5: volume " + source.volume + ", pitch " + source.pitch);
                driver.easingFunction = StoppingShort;
                driver.percentage = 1;
                driver.StepAudioTo();
                Check(source.volume == 1 && source.pitch == 3, "at 1: volume " + source.volume + ", pitch " + source.pitch);
            });
        }
    }
}
