using qor.Tween;
using VaravEngine;
using static VaravTestCases.CaseChecks;

namespace TweenScripts
{
    // Colour chases over lights, the colour source the engine has in this program.
    public static class ColorCases
    {
        static GameObject s_Parent;
        static GameObject s_Child;
        static GameObject s_Grandchild;
        static GameObject s_Lone;

        static GameObject Lit(string name, Transform parent)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.AddComponent<Light>().color = new Color(0, 0, 0, 1);
            if (parent != null)
                gameObject.transform.parent = parent;
            return gameObject;
        }

        public static string StartFamily()
        {
            Fresh.Registry();
            s_Parent = Lit("Parent", null);
            s_Child = Lit("Child", s_Parent.transform);
            s_Grandchild = Lit("Grandchild", s_Child.transform);
            s_Lone = Lit("Lone parent", null);
            GameObject lonesChild = Lit("Lone child", s_Lone.transform);
            FrameCalls.Start(() =>
            {
                TweenDriver.ChaseColor(s_Parent, new Color(1, 0.5f, 0, 1), 1);
                TweenDriver.ChaseColor(s_Lone, TweenDriver.BuildArguments("r", 1.0f, "withchildren", false));
                TweenDriver.ChaseAlpha(lonesChild, 0.0f, 1);
            });
            return null;
        }

        public static string CheckFamily()
        {
            return Run(() =>
            {
                foreach (GameObject lit in new[] { s_Parent, s_Child, s_Grandchild })
                {
                    Color color = lit.light.color;
                    Check(color.r > 0.5f && color.r < 1 && color.g > 0.25f && color.g < 0.5f && color.b == 0, lit.name + ": " + color);
                }
                Color lone = s_Lone.light.color;
                Check(lone.r > 0.5f && lone.g == 0 && lone.a == 1, "one channel named: " + lone);
                Color child = s_Lone.transform.GetChild(0).gameObject.light.color;
                Check(child.r == 0 && child.a < 0.5f, "the child kept out, chased by alpha alone: " + child);
            });
        }
    }
}
