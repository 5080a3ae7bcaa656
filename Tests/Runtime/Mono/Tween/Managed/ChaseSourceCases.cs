using System.Collections.Generic;
using qor.Tween;
using VaravEngine;
using static VaravTestCases.CaseChecks;

namespace TweenScripts
{
    // The chases of a sound's volume and pitch, and the GUI elements among the colour sources, over
    // whole frames: each Start case sets what runs in every Update, the Check case reads the record.
    public static class ChaseSourceCases
    {
        // One call with a zero velocity at 60 frames per second and duration 1 (T = 0.05).
        const float FirstShare = 0.145132f;

        static List<Vector2> s_Heard = new List<Vector2>();
        static AudioSource s_Own;
        static AudioSource s_Far;
        static GameObject s_Bare;
        static int s_SilentCalls;

        static AudioSource NewSource(string name)
        {
            return new GameObject(name).AddComponent<AudioSource>();
        }

        public static string StartAudio()
        {
            Fresh.Registry();
            s_Heard.Clear();
            s_SilentCalls = 0;
            s_Own = NewSource("Own source");
            s_Far = NewSource("Far source");
            s_Bare = new GameObject("Bare");
            GameObject silent = new GameObject("Silent");
            FrameCalls.Start(() =>
            {
                TweenDriver.ChaseAudio(s_Own.gameObject, 0, 2, 1);
                s_Heard.Add(new Vector2(s_Own.volume, s_Own.pitch));
                TweenDriver.ChaseAudio(s_Bare, TweenDriver.BuildArguments("soundsource", s_Far, "volume", 0.5f));
                TweenDriver.ChaseAudio(silent, 0.5f, 0.5f, 1);
                s_SilentCalls++;
            });
            return null;
        }

        public static string CheckAudio()
        {
            return Run(() =>
            {
                Check(s_Heard.Count > 3, "calls: " + s_Heard.Count);
                Vector2 first = s_Heard[0];
                Check(Mathf.Abs(first.x - (1 - FirstShare)) < 1e-3f && Mathf.Abs(first.y - (1 + FirstShare)) < 1e-3f,
                      "first call: " + first);
                for (int i = 1; i < s_Heard.Count; i++)
                {
                    Vector2 before = s_Heard[i - 1], now = s_Heard[i];
                    Check(now.x < before.x && now.x > 0 && now.y > before.y && now.y < 2, "call " + i + ": " + before + " then " + now);
                    // Every call starts from a standing velocity: the same share of what is left.
                    float share = (before.x - now.x) / before.x;
                    Check(Mathf.Abs(share - FirstShare) < 1e-3f, "call " + i + " covered " + share);
                }
                Check(s_Far.volume < 1 && s_Far.volume > 0.5f && s_Far.pitch == 1, "the given source: " + s_Far.volume + ", " + s_Far.pitch);
                Check(s_Bare.GetComponent<AudioSource>() == null, "a source was added to the object of a given one");
                Check(Native.CountLogged(TweenDriver.AudioWithoutSourceMessage) == s_SilentCalls,
                      "errors " + Native.CountLogged(TweenDriver.AudioWithoutSourceMessage) + " for " + s_SilentCalls + " calls");
            });
        }

        const string Tinted =
            "Shader \"Tests/Chased text\" { Properties { _Color (\"Main\", Color) = (1,1,1,1) } SubShader { Pass { } } }";

        static GameObject s_Pictured;
        static GameObject s_Written;
        static GameObject s_Both;
        static Material s_Shared;

        static GameObject Lit(string name)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.AddComponent<Light>().color = new Color(0, 0, 0, 1);
            return gameObject;
        }

        static GUIText Written(GameObject gameObject)
        {
            GUIText text = gameObject.AddComponent<GUIText>();
            text.material = s_Shared;
            return text;
        }

        public static string StartGuiColours()
        {
            Fresh.Registry();
            s_Shared = new Material(Tinted);
            s_Shared.SetMainColor(new Color(0, 0, 0, 1));
            s_Pictured = Lit("Pictured");
            s_Pictured.AddComponent<GUITexture>().color = new Color(0, 0, 0, 1);
            s_Written = Lit("Written");
            Written(s_Written);
            s_Both = new GameObject("Both");
            s_Both.AddComponent<GUITexture>().color = new Color(0, 0, 0, 1);
            Written(s_Both);
            FrameCalls.Start(() =>
            {
                foreach (GameObject target in new[] { s_Pictured, s_Written, s_Both })
                    TweenDriver.ChaseColor(target, new Color(1, 0, 0, 1), 1);
            });
            return null;
        }

        static bool Reddened(Color color)
        {
            return color.r > 0.5f && color.r < 1 && color.g == 0 && color.b == 0 && color.a == 1;
        }

        public static string CheckGuiColours()
        {
            return Run(() =>
            {
                Color black = new Color(0, 0, 0, 1);
                Check(Reddened(s_Pictured.guiTexture.color), "the GUI texture: " + s_Pictured.guiTexture.color);
                Check(s_Pictured.light.color == black, "the light beside the texture: " + s_Pictured.light.color);
                Check(Reddened(s_Written.guiText.material.GetMainColor()), "the GUI text: " + s_Written.guiText.material.GetMainColor());
                Check(s_Written.light.color == black, "the light beside the text: " + s_Written.light.color);
                Check(s_Shared.GetMainColor() == black, "the material the texts share: " + s_Shared.GetMainColor());
                Check(Reddened(s_Both.guiTexture.color), "the texture before the text: " + s_Both.guiTexture.color);
                Check(s_Both.guiText.material.GetMainColor() == black, "the text after the texture: " + s_Both.guiText.material.GetMainColor());
            });
        }
    }
}
