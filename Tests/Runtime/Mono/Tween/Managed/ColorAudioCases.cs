using System;
using qor.Tween;
using VaravEngine;
using static VaravTestCases.CaseChecks;

namespace TweenScripts
{
    // The rows a colour tween captures and the ends it computes from colour, channel and alpha keys.
    public static class ColorAudioCases
    {
        static GameObject Lit(Color color)
        {
            GameObject gameObject = new GameObject("Lit");
            gameObject.AddComponent<Light>().color = color;
            return gameObject;
        }

        static string Row(TweenDriver driver, int row)
        {
            return driver.colorValues[row, 0] + " to " + driver.colorValues[row, 1];
        }

        public static string ColorEndsFromColourChannelsAndAlpha()
        {
            return Run(() =>
            {
                Fresh.Registry();
                Color white = new Color(1, 1, 1, 1);
                Color grey = new Color(0.5f, 0.5f, 0.5f, 1);
                object[][] cases =
                {
                    new object[] { new object[] { "color", new Color(1, 0, 0, 1), "amount", 0.5f }, new Color(1, 0, 0, 0.5f) },
                    new object[] { new object[] { "color", new Color(0, 1, 0, 1), "r", 1.0f }, new Color(0, 1, 0, 1) },
                    new object[] { new object[] { "a", 0.0f }, new Color(0.5f, 0.5f, 0.5f, 0) },
                    new object[] { new object[] { "g", 0.0f, "b", 1.0f }, new Color(0.5f, 0, 1, 1) },
                    new object[] { new object[] { "a", 0.25f, "alpha", 0.75f }, new Color(0.5f, 0.5f, 0.5f, 0.75f) },
                    new object[] { new object[] { "alpha", 0.75f, "amount", 0.1f }, new Color(0.5f, 0.5f, 0.5f, 0.1f) },
                    new object[] { new object[] { }, grey },
                };
                foreach (object[] c in cases)
                {
                    object[] pairs = (object[])c[0];
                    TweenDriver driver = PrepareFixture.On(Lit(grey), pairs);
                    driver.PrepareColorTo();
                    string what = pairs.Length == 0 ? "nothing given" : string.Join(" ", Array.ConvertAll(pairs, p => p.ToString()));
                    Check(driver.colorValues.GetLength(0) == 1 && driver.colorValues.GetLength(1) == 3, what + ": one row of three");
                    Check(driver.colorValues[0, 0] == grey && driver.colorValues[0, 1] == (Color)c[1], what + ": " + Row(driver, 0));
                }

                TweenDriver none = PrepareFixture.On(new GameObject("Plain"), "r", 1.0f);
                none.PrepareColorTo();
                Check(none.colorValues.GetLength(0) == 1 && none.colorValues[0, 0] == new Color(0, 0, 0, 0) &&
                      none.colorValues[0, 1] == new Color(1, 0, 0, 0), "no colour source: " + Row(none, 0));

                TweenDriver wrong = PrepareFixture.On(Lit(white), "r", new Vector3(1, 0, 0));
                Throws<InvalidCastException>(() => wrong.PrepareColorTo());
            });
        }
    }
}
