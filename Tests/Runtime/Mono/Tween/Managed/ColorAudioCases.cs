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

        const string TwoColors = "Shader \"Tests/Two colours\" { Properties { _Color (\"Main\", Color) = (1,1,1,1) " +
                                 "_TintColor (\"Tint\", Color) = (0.5,0.5,0.5,0.5) } SubShader { Pass { } } }";

        static Material Colored(Color main, Color tint)
        {
            Material material = new Material(TwoColors);
            material.SetColor("_Color", main);
            material.SetColor("_TintColor", tint);
            return material;
        }

        // Needs the program's graphics device: materials live on it.
        public static string RenderersGiveARowPerMaterial()
        {
            return Run(() =>
            {
                Fresh.Registry();
                Color[] mains = { new Color(1, 0, 0, 1), new Color(0, 1, 0, 1), new Color(0, 0, 1, 1) };
                Color[] tints = { new Color(0.1f, 0, 0, 1), new Color(0.2f, 0, 0, 1), new Color(0.3f, 0, 0, 1) };
                GameObject painted = new GameObject("Painted");
                MeshRenderer renderer = painted.AddComponent<MeshRenderer>();
                renderer.sharedMaterials = new[] { Colored(mains[0], tints[0]), Colored(mains[1], tints[1]), Colored(mains[2], tints[2]) };
                painted.AddComponent<Light>().color = new Color(1, 1, 1, 1);

                TweenDriver main = PrepareFixture.On(painted, "color", new Color(1, 1, 0, 1), "alpha", 0.5f);
                main.PrepareColorTo();
                Check(main.colorValues.GetLength(0) == 3, "three rows, the light left out: " + main.colorValues.GetLength(0));
                for (int i = 0; i < 3; i++)
                    Check(main.colorValues[i, 0] == mains[i] && main.colorValues[i, 1] == new Color(1, 1, 0, 0.5f),
                          "row " + i + ": " + Row(main, i));

                TweenDriver tint = PrepareFixture.On(painted, "colorproperty", "_TintColor", "g", 1.0f);
                tint.PrepareColorTo();
                for (int i = 0; i < 3; i++)
                    Check(tint.colorValues[i, 0] == tints[i] && tint.colorValues[i, 1] == new Color(tints[i].r, 1, 0, 1),
                          "the named property, row " + i + ": " + Row(tint, i));

                GameObject bare = new GameObject("Bare");
                bare.AddComponent<MeshRenderer>().sharedMaterials = new Material[0];
                TweenDriver none = PrepareFixture.On(bare, "r", 1.0f);
                none.PrepareColorTo();
                Check(none.colorValues.GetLength(0) == 0, "a renderer without materials has no rows");
                VaravEngine.Object.DestroyImmediate(painted);
                VaravEngine.Object.DestroyImmediate(bare);
            });
        }

        // A GUI element on the object is its colour, whatever else it has.
        public static string GuiElementsComeFirst()
        {
            return Run(() =>
            {
                Fresh.Registry();
                GameObject screen = new GameObject("Screen");
                screen.AddComponent<MeshRenderer>().sharedMaterials = new[] { Colored(new Color(1, 0, 0, 1), new Color(0, 0, 0, 0)),
                                                                             Colored(new Color(0, 1, 0, 1), new Color(0, 0, 0, 0)) };
                screen.AddComponent<GUITexture>().color = new Color(1, 1, 1, 1);
                screen.AddComponent<GUIText>().material = Colored(new Color(0, 0, 1, 1), new Color(0, 0, 0, 0));
                TweenDriver texture = PrepareFixture.On(screen, "a", 0.0f);
                texture.PrepareColorTo();
                Check(texture.colorValues.GetLength(0) == 1, "one row for the GUI texture: " + texture.colorValues.GetLength(0));
                Check(texture.colorValues[0, 0] == new Color(1, 1, 1, 1) && texture.colorValues[0, 1] == new Color(1, 1, 1, 0),
                      "only a = 0 on white: " + Row(texture, 0));

                GameObject label = new GameObject("Label");
                label.AddComponent<MeshRenderer>().sharedMaterials = new[] { Colored(new Color(1, 0, 0, 1), new Color(0, 0, 0, 0)) };
                label.AddComponent<GUIText>().material = Colored(new Color(0, 0, 1, 1), new Color(0, 1, 0, 1));
                TweenDriver text = PrepareFixture.On(label, "colorproperty", "_TintColor", "r", 1.0f);
                text.PrepareColorTo();
                Check(text.colorValues.GetLength(0) == 1 && text.colorValues[0, 0] == new Color(0, 0, 1, 1) &&
                      text.colorValues[0, 1] == new Color(1, 0, 1, 1), "the GUI text's main colour, whatever the property: " + Row(text, 0));
                VaravEngine.Object.DestroyImmediate(screen);
                VaravEngine.Object.DestroyImmediate(label);
            });
        }

        static AudioSource Sounding(string name, float volume, float pitch)
        {
            AudioSource source = new GameObject(name).AddComponent<AudioSource>();
            source.volume = volume;
            source.pitch = pitch;
            return source;
        }

        public static string AudioWorksOnTheGivenOrOwnSource()
        {
            return Run(() =>
            {
                Fresh.Registry();
                AudioSource own = Sounding("Own", 0.5f, 1.5f);
                TweenDriver quiet = PrepareFixture.On(own.gameObject, "volume", 0.0f);
                quiet.PrepareAudioTo();
                Check(quiet.audioSource == own && quiet.vector2Values.Length == 3, "the object's own source, three slots");
                Check(quiet.vector2Values[0] == new Vector2(0.5f, 1.5f) && quiet.vector2Values[1] == new Vector2(0, 1.5f),
                      "only the volume ends elsewhere: " + quiet.vector2Values[1]);

                AudioSource other = Sounding("Other", 0.25f, 1);
                TweenDriver given = PrepareFixture.On(own.gameObject, "soundsource", other, "pitch", 2.0f, "volume", 1.0f);
                given.PrepareAudioTo();
                Check(given.audioSource == other && given.vector2Values[0] == new Vector2(0.25f, 1) &&
                      given.vector2Values[1] == new Vector2(1, 2), "the given source wins: " + given.vector2Values[1]);
                Check(own.volume == 0.5f && other.volume == 0.25f, "preparing changes no source");

                TweenDriver silent = PrepareFixture.On(new GameObject("Silent"), "volume", 1.0f);
                silent.PrepareAudioTo();
                Check(Native.CountLogged(TweenDriver.NoAudioSourceMessage) == 1, "no source is logged once");
                Check(!PrepareFixture.Registered(silent) && PrepareFixture.Registered(quiet), "and that tween alone is disposed");
                Check(silent.audioSource == null && silent.vector2Values.Length == 3 && silent.vector2Values[1] == Vector2.Zero,
                      "with nothing prepared beyond the slots");
                Check(silent.gameObject.audio == null, "and no source added");

                TweenDriver wrong = PrepareFixture.On(own.gameObject, "soundsource", own.gameObject);
                Throws<InvalidCastException>(() => wrong.PrepareAudioTo());
            });
        }

        public static string ClipsLastTheirLengthOverThePitch()
        {
            return Run(() =>
            {
                Fresh.Registry();
                AudioClip twoSeconds = Native.SilentClip(2);
                AudioSource own = Sounding("Own", 1, 0.5f);
                AudioClip kept = Native.SilentClip(1);
                own.clip = kept;

                TweenDriver fast = PrepareFixture.On(own.gameObject, "clip", twoSeconds, "pitch", 2.0f, "volume", 0.25f);
                fast.PreparePlayClip();
                Check(fast.audioSource == own && own.clip == twoSeconds, "the clip set on the object's source");
                Check(own.pitch == 2 && own.volume == 0.25f, "pitch and volume set: " + own.pitch + " " + own.volume);
                Check(Math.Abs(fast.duration - 1) < 1e-6f, "2 s at pitch 2: " + fast.duration);

                own.pitch = 0.5f;
                TweenDriver slow = PrepareFixture.On(own.gameObject, "clip", twoSeconds);
                slow.PreparePlayClip();
                Check(Math.Abs(slow.duration - 4) < 1e-6f, "the source's own pitch divides: " + slow.duration);

                AudioSource other = Sounding("Other", 1, 1);
                TweenDriver given = PrepareFixture.On(own.gameObject, "clip", twoSeconds, "soundsource", other);
                given.PreparePlayClip();
                Check(given.audioSource == other && other.clip == twoSeconds, "the given source takes the clip");

                GameObject bare = new GameObject("Bare");
                TweenDriver added = PrepareFixture.On(bare, "clip", twoSeconds);
                added.PreparePlayClip();
                AudioSource[] sources = bare.GetComponents<AudioSource>();
                Check(sources.Length == 1 && added.audioSource == sources[0], "one new source, the tween's");
                Check(!sources[0].playOnAwake && sources[0].clip == twoSeconds, "quiet until played, holding the clip");
                Check(Math.Abs(added.duration - 2) < 1e-6f, "at the new source's pitch: " + added.duration);
                Check(Native.OneShotCount(sources[0]) == 0 && Native.OneShotCount(own) == 0, "preparing plays nothing");
                Check(Native.CountContaining("Tween") == 0, "nothing logged");
            });
        }
    }
}
