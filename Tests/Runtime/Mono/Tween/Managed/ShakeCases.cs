using System;
using Random = VaravEngine.Random;
using System.Collections.Generic;
using qor.Tween;
using VaravEngine;
using static TweenScripts.Prepared;
using static VaravTestCases.CaseChecks;

namespace TweenScripts
{
    // Shakes and impulses. Their components have no easing function: a step that called one
    // would raise, whatever the tween's easing setting.
    public static class ShakeCases
    {
        static TweenDriver Oscillating(GameObject target, Vector3 start, Vector3 amount)
        {
            TweenDriver driver = On(target);
            driver.easingFunction = null;
            driver.vector3Values = new[] { start, amount, Vector3.Zero, Vector3.Zero, target.transform.GetWorldEulerAngles() };
            return driver;
        }

        public static string EveryShakeEndsOnItsStart()
        {
            return Run(() =>
            {
                Vector3 start = new Vector3(1, 2, 3);
                var shakes = new[]
                {
                    new { Name = "position", Step = (Func<TweenDriver, Action>)(d => d.StepShakePosition),
                          Read = (Func<Transform, Vector3>)(t => t.position), Write = (Action<Transform>)(t => t.position = new Vector3(-4, 0, 9)) },
                    new { Name = "scale", Step = (Func<TweenDriver, Action>)(d => d.StepShakeScale),
                          Read = (Func<Transform, Vector3>)(t => t.localScale), Write = (Action<Transform>)(t => t.localScale = new Vector3(7, 7, 7)) },
                };
                foreach (var shake in shakes)
                {
                    GameObject shaken = new GameObject("Shaken " + shake.Name);
                    TweenDriver driver = Oscillating(shaken, start, new Vector3(1, 2, 3));
                    driver.percentage = 0.3f;
                    shake.Step(driver)();
                    shake.Write(shaken.transform);
                    driver.percentage = 1;
                    shake.Step(driver)();
                    Check(Same(shake.Read(shaken.transform), start), shake.Name + " at 1: " + Text(shake.Read(shaken.transform)));
                    Check(Same(driver.vector3Values[2], Vector3.Zero), shake.Name + " offset " + Text(driver.vector3Values[2]));
                }
                GameObject turned = new GameObject("Shaken rotation");
                TweenDriver turner = Oscillating(turned, new Vector3(10, 20, 30), new Vector3(5, 5, 5));
                turned.transform.SetWorldEulerAngles(new Vector3(0, 200, 0));
                turner.percentage = 1;
                turner.StepShakeRotation();
                Check(SameTurn(turned.transform.rotation, Quaternion.Euler(new Vector3(10, 20, 30))), "rotation at 1: " + turned.transform.GetWorldEulerAngles());
            });
        }

        public static string PositionShakeStaysInRange()
        {
            return Run(() =>
            {
                GameObject shaken = At("Jitter", new Vector3(2, 3, 4));
                TweenDriver driver = Oscillating(shaken, new Vector3(2, 3, 4), new Vector3(1, 0, 0));
                driver.percentage = 0.5f;
                List<float>[] runs = { new List<float>(), new List<float>() };
                foreach (List<float> run in runs)
                {
                    Random.seed = 1234;
                    for (int i = 0; i < 200; i++)
                    {
                        driver.StepShakePosition();
                        Vector3 p = shaken.transform.position;
                        Check(p.x >= 1.5f && p.x <= 2.5f, "x within half the amount: " + Text(p));
                        Check(p.y == 3 && p.z == 4, "y and z exactly the start's: " + Text(p));
                        run.Add(p.x);
                    }
                }
                runs[0].Sort();
                Check(runs[0][0] < 1.6f && runs[0][199] > 2.4f, "spread over the range: " + runs[0][0] + " to " + runs[0][199]);
                runs[0].Clear();
                Random.seed = 1234;
                driver.StepShakePosition();
                Check(shaken.transform.position.x == runs[1][0], "the same seed, the same offsets");
            });
        }

        // Exactly three draws a frame, x then y then z, from ranges of amount × (1 − percentage).
        public static string DrawsAreThreePerFrameInAxisOrder()
        {
            return Run(() =>
            {
                var steps = new[]
                {
                    new { Name = "position", Step = (Func<TweenDriver, Action>)(d => d.StepShakePosition) },
                    new { Name = "scale", Step = (Func<TweenDriver, Action>)(d => d.StepShakeScale) },
                    new { Name = "rotation", Step = (Func<TweenDriver, Action>)(d => d.StepShakeRotation) },
                };
                foreach (var step in steps)
                {
                    TweenDriver driver = Oscillating(new GameObject("Drawn " + step.Name), Vector3.Zero, new Vector3(1, 2, 3));
                    driver.percentage = 0.25f;
                    Random.seed = 42;
                    step.Step(driver)();
                    float next = Random.value;
                    Random.seed = 42;
                    Vector3 expected = new Vector3(Random.Range(-0.75f, 0.75f), Random.Range(-1.5f, 1.5f), Random.Range(-2.25f, 2.25f));
                    Check(Same(driver.vector3Values[2], expected), step.Name + " offset " + Text(driver.vector3Values[2]) + ", drawn " + Text(expected));
                    Check(Random.value == next, step.Name + " drew more than three numbers");
                }
            });
        }

        public static string LocalShakeWritesTheLocalPosition()
        {
            return Run(() =>
            {
                GameObject parent = At("Shaker parent", new Vector3(10, 0, 0));
                GameObject child = new GameObject("Shaken child");
                child.transform.parent = parent.transform;
                TweenDriver driver = Oscillating(child, new Vector3(1, 0, 0), new Vector3(0, 0, 2));
                driver.useLocal = true;
                driver.percentage = 0.5f;
                driver.StepShakePosition();
                Vector3 local = child.transform.localPosition;
                Check(local.x == 1 && local.y == 0 && local.z >= -1 && local.z <= 1, "about the local start: " + Text(local));
                Check(Near(driver.postUpdate, local + new Vector3(10, 0, 0)), "the pose is a world one: " + driver.postUpdate);
                driver.percentage = 1;
                driver.StepShakePosition();
                Check(Same(child.transform.localPosition, new Vector3(1, 0, 0)), "on the local start at 1: " + Text(child.transform.localPosition));
            });
        }

        public static string RotationShakeTurnsAboutTheStart()
        {
            return Run(() =>
            {
                GameObject shaken = new GameObject("Shaken heading");
                TweenDriver driver = Oscillating(shaken, new Vector3(0, 40, 0), new Vector3(0, 10, 0));
                driver.percentage = 0.5f;
                Random.seed = 99;
                for (int i = 0; i < 20; i++)
                {
                    driver.StepShakeRotation();
                    Vector3 angles = shaken.transform.GetWorldEulerAngles();
                    Check(Near(angles, new Vector3(0, 40 + driver.vector3Values[2].y, 0), 1e-3f) && System.Math.Abs(driver.vector3Values[2].y) <= 5,
                          "the start turned by the offset: " + angles + " by " + driver.vector3Values[2]);
                }
            });
        }

        static float Impulse(float amount, float t)
        {
            return TweenCurves.ImpulseCurve(amount, t);
        }

        public static string ImpulseFollowsTheCurveWithTheSign()
        {
            return Run(() =>
            {
                var steps = new[]
                {
                    new { Name = "position", Step = (Func<TweenDriver, Action>)(d => d.StepImpulsePosition) },
                    new { Name = "rotation", Step = (Func<TweenDriver, Action>)(d => d.StepImpulseRotation) },
                    new { Name = "scale", Step = (Func<TweenDriver, Action>)(d => d.StepImpulseScale) },
                };
                foreach (var step in steps)
                {
                    GameObject kicked = new GameObject("Kicked " + step.Name);
                    TweenDriver driver = Oscillating(kicked, Vector3.One, new Vector3(0, 2, -3));
                    foreach (float t in new[] { 0.0f, 0.05f, 0.13f, 0.5f, 0.77f, 0.999f, 1.0f })
                    {
                        driver.percentage = t;
                        step.Step(driver)();
                        Vector3 offset = driver.vector3Values[2];
                        Vector3 expected = new Vector3(0, Impulse(2, t), -Impulse(3, t));
                        Check(Same(offset, expected), step.Name + " at " + t + ": " + Text(offset) + ", not " + Text(expected));
                        if (t == 0 || t == 1)
                            Check(offset.x == 0 && offset.y == 0 && offset.z == 0, step.Name + " still at " + t);
                    }
                    Check(Impulse(2, 0.05f) != 0 && Impulse(3, 0.05f) != 0, "the curve swings");
                }
            });
        }

        public static string PositionImpulseAddsToOtherMovement()
        {
            return Run(() =>
            {
                GameObject kicked = At("Kicked and pushed", new Vector3(0, 0, 0));
                TweenDriver driver = Oscillating(kicked, Vector3.Zero, new Vector3(4, 0, 0));
                for (int i = 1; i <= 10; i++)
                {
                    kicked.transform.position = kicked.transform.position + new Vector3(0, 0, 1);
                    driver.percentage = i / 10.0f;
                    driver.StepImpulsePosition();
                    Check(Near(kicked.transform.position, new Vector3(Impulse(4, i / 10.0f), 0, i)), "step " + i + ": " + kicked.transform.position);
                }
                Check(Near(kicked.transform.position, new Vector3(0, 0, 10), 1e-5f), "the kicks sum to nothing: " + kicked.transform.position);
            });
        }

        public static string ScaleImpulseOverwritesOtherChanges()
        {
            return Run(() =>
            {
                GameObject kicked = new GameObject("Kicked scale");
                TweenDriver driver = Oscillating(kicked, new Vector3(1, 2, 3), new Vector3(0, 0, 1));
                kicked.transform.localScale = new Vector3(9, 9, 9);
                driver.percentage = 0.05f;
                driver.StepImpulseScale();
                Check(Same(kicked.transform.localScale, new Vector3(1, 2, 3 + Impulse(1, 0.05f))), "from the start: " + Text(kicked.transform.localScale));
            });
        }

        public static string RotationImpulseSumsToNothing()
        {
            return Run(() =>
            {
                GameObject kicked = new GameObject("Kicked heading");
                kicked.transform.SetWorldEulerAngles(new Vector3(0, 30, 0));
                TweenDriver driver = Oscillating(kicked, Vector3.Zero, new Vector3(0, 15, 0));
                bool swung = false;
                for (int i = 1; i <= 20; i++)
                {
                    driver.percentage = i / 20.0f;
                    driver.StepImpulseRotation();
                    if (System.Math.Abs(Mathf.AngleDifference(kicked.transform.GetWorldEulerAngles().y, 30)) > 1)
                        swung = true;
                    Check(Near(driver.vector3Values[3], driver.vector3Values[2]), "previous holds the last offset");
                }
                Check(swung, "it swung");
                Check(SameTurn(kicked.transform.rotation, Quaternion.Euler(new Vector3(0, 30, 0))), "back on its heading: " + kicked.transform.GetWorldEulerAngles());
            });
        }

        public static string PositionImpulseKeepsTheStartAxes()
        {
            return Run(() =>
            {
                GameObject kicked = At("Kicked looker", Vector3.Zero);
                TweenDriver driver = Oscillating(kicked, Vector3.Zero, new Vector3(1, 0, 0));
                driver.space = CoordinateSpace.Self;
                driver.arguments[TweenWords.LookAt] = new Vector3(0, 0, -5);
                kicked.transform.SetWorldEulerAngles(new Vector3(0, 90, 0));
                Quaternion turned = kicked.transform.rotation;
                driver.percentage = 0.05f;
                driver.StepImpulsePosition();
                Check(Near(kicked.transform.position, new Vector3(Impulse(1, 0.05f), 0, 0)), "along the start's x: " + kicked.transform.position);
                Check(SameTurn(kicked.transform.rotation, turned), "left turned as it was: " + kicked.transform.GetWorldEulerAngles());
            });
        }
    }
}
