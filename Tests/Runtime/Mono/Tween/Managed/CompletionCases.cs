using qor.Tween;
using VaravEngine;
using static VaravTestCases.CaseChecks;

namespace TweenScripts
{
    // Where a pass lands when it completes: the percentage snaps to an end and the step runs once more.
    public static class CompletionCases
    {
        public static string PassesSnapToTheNearerEnd()
        {
            return Run(() =>
            {
                float[] reached = { 0.5f, 0.5001f, 0.2f, 1.7f, -0.3f, float.PositiveInfinity, float.NaN, float.NaN };
                bool[] backward = { false, false, false, false, true, false, false, true };
                float[] landed = { 0.0f, 10.0f, 0.0f, 10.0f, 0.0f, 10.0f, 10.0f, 0.0f };
                for (int i = 0; i < reached.Length; i++)
                {
                    Fresh.Registry();
                    TweenDriver.Launch(new GameObject("Gauge"), TweenDriver.BuildArguments("kind", "value", "mode", "float", "from", 0.0f,
                                                                                            "to", 10.0f, "easing", TweenDriver.EaseKind.Linear));
                    TweenDriver driver = TweenDriver.registry.Count == 1 ? ((GameObject)TweenDriver.registry[0]["target"]).GetComponent<TweenDriver>() : null;
                    driver.PrepareTweenKind();
                    driver.reverse = backward[i];
                    driver.percentage = reached[i];
                    driver.CompleteTween();
                    Check(driver.floatValues[2] == landed[i], (backward[i] ? "backward " : "") + reached[i] + " landed on " + driver.floatValues[2]);
                    Check(!driver.isRunning && TweenDriver.registry.Count == 0, reached[i] + " ended the tween");
                }
            });
        }
    }
}
