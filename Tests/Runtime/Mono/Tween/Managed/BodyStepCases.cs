using qor.Tween;
using VaravEngine;
using static TweenScripts.Prepared;
using static VaravTestCases.CaseChecks;

namespace TweenScripts
{
    // Steps on objects with a rigid body: the step leaves the transform as it was and the body
    // takes the new world pose at the next fixed step, dynamic or kinematic alike.
    public static class BodyStepCases
    {
        static GameObject s_Cart;
        static Vector3 s_Expected;
        static Quaternion s_ExpectedTurn;

        static TweenDriver OnBody(Vector3 position, bool kinematic)
        {
            s_Cart = At(kinematic ? "Kinematic cart" : "Cart", position);
            Rigidbody body = s_Cart.AddComponent<Rigidbody>();
            body.useGravity = false;
            body.isKinematic = kinematic;
            TweenDriver driver = On(s_Cart);
            driver.usePhysics = true;
            return driver;
        }

        static string StartMoveTo(bool kinematic)
        {
            return Run(() =>
            {
                TweenDriver driver = OnBody(new Vector3(1, 2, 3), kinematic);
                driver.vector3Values = new[] { new Vector3(1, 2, 3), new Vector3(11, 2, 3), Vector3.Zero };
                driver.percentage = 0.5f;
                driver.StepMoveTo();
                Check(Same(s_Cart.transform.position, new Vector3(1, 2, 3)), "the transform kept its place: " + s_Cart.transform.position);
                Check(Same(driver.preUpdate, new Vector3(1, 2, 3)) && Same(driver.postUpdate, new Vector3(6, 2, 3)),
                      "poses " + driver.preUpdate + " " + driver.postUpdate);
                s_Expected = driver.postUpdate;
            });
        }

        static string CheckMoved()
        {
            return Run(() =>
            {
                Check(Near(s_Cart.transform.position, s_Expected), "after the fixed step at " + s_Cart.transform.position + ", not " + s_Expected);
                Check(Near(s_Cart.rigidbody.position, s_Expected), "the body at " + s_Cart.rigidbody.position);
            });
        }

        public static string StartMoveToDynamic() { return StartMoveTo(false); }
        public static string CheckMoveToDynamic() { return CheckMoved(); }
        public static string StartMoveToKinematic() { return StartMoveTo(true); }
        public static string CheckMoveToKinematic() { return CheckMoved(); }

        // The second write of the frame: another tween's turn handed off the same way, a scale
        // tween, a plain turn of the transform (the facing of a path that faces its travel).
        static readonly string[] s_SecondWrites = { "rotate step", "scale step", "plain turn" };
        static GameObject[] s_Carts;

        public static string StartSecondWrites()
        {
            return Run(() =>
            {
                s_Carts = new GameObject[2 * s_SecondWrites.Length];
                for (int i = 0; i < s_Carts.Length; i++)
                {
                    bool kinematic = i % 2 == 1;
                    string second = s_SecondWrites[i / 2];
                    TweenDriver mover = OnBody(new Vector3(1, 2, 3), kinematic);
                    s_Carts[i] = s_Cart;
                    s_Cart.name = (kinematic ? "kinematic, " : "dynamic, ") + second;
                    mover.vector3Values = new[] { new Vector3(1, 2, 3), new Vector3(11, 2, 3), Vector3.Zero };
                    mover.percentage = 0.5f;
                    mover.StepMoveTo();
                    if (second == "plain turn")
                    {
                        s_Cart.transform.rotation = Quaternion.Euler(new Vector3(0, 30, 0));
                        continue;
                    }
                    TweenDriver other = On(s_Cart);
                    other.usePhysics = true;
                    other.vector3Values = new[] { Vector3.Zero, new Vector3(0, 60, 0), Vector3.Zero };
                    other.percentage = 0.5f;
                    if (second == "rotate step")
                        other.StepRotateTo();
                    else
                    {
                        other.vector3Values = new[] { Vector3.One, new Vector3(3, 3, 3), Vector3.Zero };
                        other.StepScale();
                    }
                    Check(Same(s_Cart.transform.position, new Vector3(1, 2, 3)), s_Cart.name + ": moved within the frame");
                }
            });
        }

        public static string CheckSecondWrites()
        {
            return Run(() =>
            {
                foreach (GameObject cart in s_Carts)
                {
                    Check(Near(cart.transform.position, new Vector3(6, 2, 3)), cart.name + ": the move was lost, at " + cart.transform.position);
                    bool turned = !cart.name.EndsWith("scale step");
                    Check(SameTurn(cart.transform.rotation, Quaternion.Euler(new Vector3(0, turned ? 30 : 0, 0)), 1e-4f),
                          cart.name + ": turned to " + cart.transform.GetWorldEulerAngles());
                }
            });
        }

        // An interpolated body shows a blend of its last two steps; the hand-off reads that pose and
        // puts it back every frame, which must not hold the body where the blend was.
        static System.Collections.Generic.List<float> s_Shown = new System.Collections.Generic.List<float>();

        public static string StartInterpolatedEveryFrame()
        {
            return Run(() =>
            {
                TweenDriver driver = OnBody(Vector3.Zero, true);
                s_Cart.rigidbody.interpolation = RigidbodyInterpolation.Interpolate;
                driver.vector3Values = new[] { Vector3.Zero, new Vector3(10, 0, 0), Vector3.Zero };
                s_Shown.Clear();
                FrameCalls.Start(() =>
                {
                    s_Shown.Add(s_Cart.transform.position.x);
                    driver.percentage = System.Math.Min(1, driver.percentage + 0.1f);
                    driver.StepMoveTo();
                });
            });
        }

        public static string CheckInterpolatedEveryFrame()
        {
            return Run(() =>
            {
                string shown = string.Join(" ", s_Shown);
                for (int i = 1; i < s_Shown.Count; i++)
                    Check(s_Shown[i] >= s_Shown[i - 1] - 1e-4f, "never back: " + shown);
                Check(s_Shown.Count > 12 && s_Shown[8] > 5, "follows the tween: " + shown);
                Check(Near(s_Cart.transform.position, new Vector3(10, 0, 0)), "at the end: " + shown);
            });
        }

        static string CheckTurned()
        {
            return Run(() =>
            {
                Check(SameTurn(s_Cart.transform.rotation, s_ExpectedTurn, 1e-4f), "after the fixed step " + s_Cart.transform.GetWorldEulerAngles());
                Check(Near(s_Cart.transform.position, new Vector3(0, 0, 0)), "and in its place: " + s_Cart.transform.position);
            });
        }

        public static string StartRotateToKinematic()
        {
            return Run(() =>
            {
                TweenDriver driver = OnBody(Vector3.Zero, true);
                driver.vector3Values = new[] { Vector3.Zero, new Vector3(0, 90, 0), Vector3.Zero };
                driver.percentage = 0.5f;
                driver.StepRotateTo();
                Check(SameTurn(s_Cart.transform.rotation, Quaternion.Identity), "the transform kept its turn: " + s_Cart.transform.GetWorldEulerAngles());
                Check(Near(driver.postUpdate, new Vector3(0, 45, 0)), "the new world angles " + driver.postUpdate);
                s_ExpectedTurn = Quaternion.Euler(new Vector3(0, 45, 0));
            });
        }

        public static string CheckRotateToKinematic() { return CheckTurned(); }

        public static string StartShakeRotationDynamic()
        {
            return Run(() =>
            {
                TweenDriver driver = OnBody(Vector3.Zero, false);
                driver.easingFunction = null;
                driver.vector3Values = new[] { Vector3.Zero, new Vector3(0, 20, 0), Vector3.Zero };
                driver.percentage = 0.5f;
                Random.seed = 7;
                driver.StepShakeRotation();
                Check(SameTurn(s_Cart.transform.rotation, Quaternion.Identity), "the transform kept its turn: " + s_Cart.transform.GetWorldEulerAngles());
                Check(System.Math.Abs(driver.vector3Values[2].y) > 0 && System.Math.Abs(driver.vector3Values[2].y) <= 10, "shaken by " + driver.vector3Values[2]);
                s_ExpectedTurn = Quaternion.Euler(driver.postUpdate);
            });
        }

        public static string CheckShakeRotationDynamic() { return CheckTurned(); }
    }
}
