using System;
using System.Collections;
using System.Collections.Generic;
using qor.Tween;
using VaravEngine;
using static VaravTestCases.CaseChecks;

namespace TweenScripts
{
    // Notes the messages the members of a family of objects receive.
    public class FamilyEar : MonoBehaviour
    {
        public static List<string> Heard = new List<string>();

        void OnBegin(object value) { Heard.Add(name + " begin"); }
        void OnValue(object value) { Heard.Add(name + " value"); }
        void OnDone(object value) { Heard.Add(name + " done"); }
    }

    // What the entry points write into the table they launch, and what the start-from forms do to
    // the object before the tween begins.
    public static class EntryPointCases
    {
        struct Entry
        {
            public string name;
            public Action<GameObject, Hashtable> form;
            public object[] pairs;
            public string kind;
            public string mode;
            // The easing the table form leaves when the caller gave none.
            public object easing;
        }

        static Entry E(string name, Action<GameObject, Hashtable> form, string kind, string mode, object easing, params object[] pairs)
        {
            return new Entry { name = name, form = form, pairs = pairs, kind = kind, mode = mode, easing = easing };
        }

        static Hashtable Newest { get { return TweenDriver.registry[0]; } }

        // An object every entry point can work on: it has its own audio source.
        static GameObject Target(string name)
        {
            GameObject target = new GameObject(name);
            target.AddComponent<AudioSource>();
            return target;
        }

        public static string TableFormsWriteTheirWordsAndEasing()
        {
            return Run(() =>
            {
                object linear = TweenDriver.EaseKind.Linear, impulse = TweenDriver.EaseKind.Impulse;
                Vector3 v = new Vector3(1, 2, 3);
                Entry[] entries =
                {
                    E("TweenValue", TweenDriver.TweenValue, "value", "float", linear, "updatemessage", "OnValue", "from", 0.0f, "to", 1.0f),
                    E("TweenColorTo", TweenDriver.TweenColorTo, "color", "to", linear, "color", Color.Red),
                    E("TweenColorFrom", TweenDriver.TweenColorFrom, "color", "to", linear, "color", Color.Red),
                    E("TweenAlphaTo", TweenDriver.TweenAlphaTo, "color", "to", linear, "alpha", 0.5f),
                    E("TweenAlphaFrom", TweenDriver.TweenAlphaFrom, "color", "to", linear, "alpha", 0.5f),
                    E("TweenAudioTo", TweenDriver.TweenAudioTo, "audio", "to", linear, "volume", 0.5f),
                    E("TweenAudioFrom", TweenDriver.TweenAudioFrom, "audio", "to", linear, "volume", 0.5f),
                    E("PlayClip", TweenDriver.PlayClip, "playclip", null, null, "clip", Native.SilentClip(1.0f)),
                    E("TweenFaceTo", TweenDriver.TweenFaceTo, "face", "to", null, "lookat", v),
                    E("TweenFaceFrom", TweenDriver.TweenFaceFrom, "rotate", "to", null, "lookat", v),
                    E("TweenMoveTo", TweenDriver.TweenMoveTo, "move", "to", null, "position", v),
                    E("TweenMoveFrom", TweenDriver.TweenMoveFrom, "move", "to", null, "position", v),
                    E("TweenMoveAdd", TweenDriver.TweenMoveAdd, "move", "add", null, "amount", v),
                    E("TweenMoveBy", TweenDriver.TweenMoveBy, "move", "by", null, "amount", v),
                    E("TweenScaleTo", TweenDriver.TweenScaleTo, "scale", "to", null, "scale", v),
                    E("TweenScaleFrom", TweenDriver.TweenScaleFrom, "scale", "to", null, "scale", v),
                    E("TweenScaleAdd", TweenDriver.TweenScaleAdd, "scale", "add", null, "amount", v),
                    E("TweenScaleBy", TweenDriver.TweenScaleBy, "scale", "by", null, "amount", v),
                    E("TweenRotateTo", TweenDriver.TweenRotateTo, "rotate", "to", null, "rotation", v),
                    E("TweenRotateFrom", TweenDriver.TweenRotateFrom, "rotate", "to", null, "rotation", v),
                    E("TweenRotateAdd", TweenDriver.TweenRotateAdd, "rotate", "add", null, "amount", v),
                    E("TweenRotateBy", TweenDriver.TweenRotateBy, "rotate", "by", null, "amount", v),
                    E("TweenShakePosition", TweenDriver.TweenShakePosition, "shake", "position", null, "amount", v),
                    E("TweenShakeScale", TweenDriver.TweenShakeScale, "shake", "scale", null, "amount", v),
                    E("TweenShakeRotation", TweenDriver.TweenShakeRotation, "shake", "rotation", null, "amount", v),
                    E("TweenImpulsePosition", TweenDriver.TweenImpulsePosition, "impulse", "position", impulse, "amount", v),
                    E("TweenImpulseRotation", TweenDriver.TweenImpulseRotation, "impulse", "rotation", impulse, "amount", v),
                    E("TweenImpulseScale", TweenDriver.TweenImpulseScale, "impulse", "scale", impulse, "amount", v),
                };
                foreach (Entry entry in entries)
                {
                    // The caller's kind and mode words give way, and its own easing stays except on impulses.
                    foreach (bool given in new[] { false, true })
                    {
                        Fresh.Registry();
                        Hashtable args = TweenDriver.BuildArguments(entry.pairs);
                        args["Kind"] = "spin";
                        if (given)
                            args["Easing"] = "BounceOut";
                        entry.form(Target(entry.name), args);
                        string what = entry.name + (given ? " with an easing" : "");
                        Check(TweenDriver.registry.Count == 1, what + " launched " + TweenDriver.registry.Count);
                        Hashtable table = Newest;
                        Check((string)table["kind"] == entry.kind, what + ": kind " + table["kind"]);
                        Check((string)table["mode"] == entry.mode, what + ": mode " + table["mode"]);
                        object expected = given && !ReferenceEquals(entry.easing, impulse) ? "BounceOut" : entry.easing;
                        Check(Equals(table["easing"], expected), what + ": easing " + (table["easing"] ?? "absent"));
                    }
                }

                // A clip tween keeps the caller's mode word.
                Fresh.Registry();
                TweenDriver.PlayClip(Target("Chime"), TweenDriver.BuildArguments("clip", Native.SilentClip(1.0f), "mode", "loud"));
                Check((string)Newest["mode"] == "loud", "the clip's mode word is " + Newest["mode"]);
            });
        }

        struct Short
        {
            public string name;
            public Action<GameObject> form;
            public string[] keys;
        }

        static Short S(string name, Action<GameObject> form, params string[] keys)
        {
            return new Short { name = name, form = form, keys = keys };
        }

        public static string ShortFormsPassOnlyTheirValues()
        {
            return Run(() =>
            {
                Vector3 v = new Vector3(1, 2, 3);
                AudioClip clip = Native.SilentClip(1.0f);
                Short[] forms =
                {
                    S("TweenColorTo", t => TweenDriver.TweenColorTo(t, Color.Red, 0.75f), "color", "duration"),
                    S("TweenColorFrom", t => TweenDriver.TweenColorFrom(t, Color.Red, 0.75f), "color", "duration"),
                    // The shown alpha is spent at once: the from form returns to the whole start colour.
                    S("TweenAlphaTo", t => TweenDriver.TweenAlphaTo(t, 0.5f, 0.75f), "alpha", "duration"),
                    S("TweenAlphaFrom", t => TweenDriver.TweenAlphaFrom(t, 0.5f, 0.75f), "color", "duration"),
                    S("TweenAudioTo", t => TweenDriver.TweenAudioTo(t, 0.5f, 1.5f, 0.75f), "volume", "pitch", "duration"),
                    S("TweenAudioFrom", t => TweenDriver.TweenAudioFrom(t, 0.5f, 1.5f, 0.75f), "volume", "pitch", "duration"),
                    S("PlayClip", t => TweenDriver.PlayClip(t, clip, 0.75f), "clip", "delay"),
                    S("TweenFaceTo", t => TweenDriver.TweenFaceTo(t, v, 0.75f), "lookat", "duration"),
                    S("TweenFaceFrom", t => TweenDriver.TweenFaceFrom(t, v, 0.75f), "lookat", "rotation", "duration"),
                    S("TweenMoveTo", t => TweenDriver.TweenMoveTo(t, v, 0.75f), "position", "duration"),
                    S("TweenMoveFrom", t => TweenDriver.TweenMoveFrom(t, v, 0.75f), "position", "duration"),
                    S("TweenMoveAdd", t => TweenDriver.TweenMoveAdd(t, v, 0.75f), "amount", "duration"),
                    S("TweenMoveBy", t => TweenDriver.TweenMoveBy(t, v, 0.75f), "amount", "duration"),
                    S("TweenScaleTo", t => TweenDriver.TweenScaleTo(t, v, 0.75f), "scale", "duration"),
                    S("TweenScaleFrom", t => TweenDriver.TweenScaleFrom(t, v, 0.75f), "scale", "duration"),
                    S("TweenScaleAdd", t => TweenDriver.TweenScaleAdd(t, v, 0.75f), "amount", "duration"),
                    S("TweenScaleBy", t => TweenDriver.TweenScaleBy(t, v, 0.75f), "amount", "duration"),
                    S("TweenRotateTo", t => TweenDriver.TweenRotateTo(t, v, 0.75f), "rotation", "duration"),
                    S("TweenRotateFrom", t => TweenDriver.TweenRotateFrom(t, v, 0.75f), "rotation", "duration"),
                    S("TweenRotateAdd", t => TweenDriver.TweenRotateAdd(t, v, 0.75f), "amount", "duration"),
                    S("TweenRotateBy", t => TweenDriver.TweenRotateBy(t, v, 0.75f), "amount", "duration"),
                    S("TweenShakePosition", t => TweenDriver.TweenShakePosition(t, v, 0.75f), "amount", "duration"),
                    S("TweenShakeScale", t => TweenDriver.TweenShakeScale(t, v, 0.75f), "amount", "duration"),
                    S("TweenShakeRotation", t => TweenDriver.TweenShakeRotation(t, v, 0.75f), "amount", "duration"),
                    S("TweenImpulsePosition", t => TweenDriver.TweenImpulsePosition(t, v, 0.75f), "amount", "duration"),
                    S("TweenImpulseRotation", t => TweenDriver.TweenImpulseRotation(t, v, 0.75f), "amount", "duration"),
                    S("TweenImpulseScale", t => TweenDriver.TweenImpulseScale(t, v, 0.75f), "amount", "duration"),
                };
                string[] core = { "kind", "mode", "tweenid", "target", "easing" };
                foreach (Short form in forms)
                {
                    Fresh.Registry();
                    form.form(Target(form.name));
                    Check(TweenDriver.registry.Count == 1, form.name + " launched " + TweenDriver.registry.Count);
                    List<string> keys = new List<string>();
                    foreach (object key in Newest.Keys)
                    {
                        if (Array.IndexOf(core, (string)key) < 0)
                            keys.Add((string)key);
                    }
                    keys.Sort(string.CompareOrdinal);
                    string[] wanted = (string[])form.keys.Clone();
                    Array.Sort(wanted, string.CompareOrdinal);
                    Check(string.Join(",", keys.ToArray()) == string.Join(",", wanted), form.name + " passed " + string.Join(",", keys.ToArray()));
                    string timeKey = form.name == "PlayClip" ? "delay" : "duration";
                    Check((float)Newest[timeKey] == 0.75f, form.name + ": " + timeKey + " " + Newest[timeKey]);
                }
            });
        }

        public static string ValueTweensTakeTheirModeFromTheStart()
        {
            return Run(() =>
            {
                object[] starts = { 3, 3.0, 0.5f, new Vector2(1, 2), new Vector3(1, 2, 3), new Rect(0, 0, 1, 1), Color.Red };
                string[] modes = { "float", "float", "float", "vector2", "vector3", "rect", "color" };
                for (int i = 0; i < starts.Length; i++)
                {
                    Fresh.Registry();
                    Hashtable caller = TweenDriver.BuildArguments("updatemessage", "OnValue", "from", starts[i], "to", starts[i]);
                    TweenDriver.TweenValue(new GameObject("Dial"), caller);
                    Check(TweenDriver.registry.Count == 1 && (string)Newest["mode"] == modes[i],
                          starts[i].GetType().Name + " gave " + (TweenDriver.registry.Count == 1 ? Newest["mode"] : "no tween"));
                    if (modes[i] == "float")
                        Check(caller["from"] is float && (float)caller["from"] == (float)Convert.ToDouble(starts[i]),
                              "the caller's whole number became a float: " + caller["from"].GetType().Name);
                }

                // Each refusal logs its own message once and leaves the object without a tween.
                object[][] refused =
                {
                    new object[] { "from", 0.0f, "to", 1.0f },
                    new object[] { "updatemessage", "OnValue", "to", 1.0f },
                    new object[] { "updatemessage", "OnValue", "from", 0.0f },
                    new object[] { "updatemessage", "OnValue", "from", "0", "to", 1.0f },
                    new object[] { "updatemessage", "OnValue", "from", null, "to", 1.0f },
                };
                string[] messages = { TweenDriver.ValueArgumentsMessage, TweenDriver.ValueArgumentsMessage, TweenDriver.ValueArgumentsMessage,
                                      TweenDriver.ValueTypeMessage, TweenDriver.ValueTypeMessage };
                for (int i = 0; i < refused.Length; i++)
                {
                    Fresh.Registry();
                    GameObject dial = new GameObject("Dial");
                    TweenDriver.TweenValue(dial, TweenDriver.BuildArguments(refused[i]));
                    Check(Native.CountLogged(messages[i]) == 1, "refusal " + i + " logged " + Native.CountLogged(messages[i]));
                    Check(TweenDriver.registry.Count == 0 && dial.GetComponents<TweenDriver>().Length == 0, "refusal " + i + " launched");
                }
            });
        }

        // A marker whose position, angles and scale tell apart which one a table took.
        static Transform Marker()
        {
            GameObject marker = new GameObject("Marker");
            marker.transform.position = new Vector3(1, 2, 3);
            marker.transform.SetWorldEulerAngles(new Vector3(0, 90, 0));
            marker.transform.localScale = new Vector3(2, 4, 6);
            return marker.transform;
        }

        public static string TransformEndsAreReadAtTheLaunch()
        {
            return Run(() =>
            {
                Transform marker = Marker();
                Action<GameObject, Hashtable>[] forms = { TweenDriver.TweenMoveTo, TweenDriver.TweenScaleTo, TweenDriver.TweenRotateTo };
                string[] keys = { "position", "scale", "rotation" };
                for (int i = 0; i < forms.Length; i++)
                {
                    Fresh.Registry();
                    forms[i](new GameObject("Follower"), TweenDriver.BuildArguments(keys[i], marker, "duration", 1.0f));
                    Hashtable table = Newest;
                    Check(table["position"] is Vector3 && table["rotation"] is Vector3 && table["scale"] is Vector3,
                          keys[i] + ": not all three written as vectors");
                    Check(Prepared.Near((Vector3)table["position"], new Vector3(1, 2, 3)), keys[i] + ": position " + table["position"]);
                    Check(Prepared.Near((Vector3)table["rotation"], new Vector3(0, 90, 0)), keys[i] + ": rotation " + table["rotation"]);
                    Check(Prepared.Near((Vector3)table["scale"], new Vector3(2, 4, 6)), keys[i] + ": scale " + table["scale"]);
                }

                Fresh.Registry();
                TweenDriver.TweenFaceTo(new GameObject("Watcher"), TweenDriver.BuildArguments("lookat", marker, "duration", 1.0f));
                Check(ReferenceEquals(Newest["lookat"], marker), "face to keeps the transform to look at");
                Check(Prepared.Near((Vector3)Newest["position"], new Vector3(1, 2, 3)) && Newest["rotation"] is Vector3 && !Newest.Contains("scale"),
                      "face to writes position and rotation only");

                // A plain vector stays as given and nothing else is written.
                Fresh.Registry();
                TweenDriver.TweenMoveTo(new GameObject("Mover"), new Vector3(7, 8, 9), 1.0f);
                Check((Vector3)Newest["position"] == new Vector3(7, 8, 9) && !Newest.Contains("rotation") && !Newest.Contains("scale"),
                      "a vector end writes nothing more");
            });
        }

        public static string ColourFromShowsTheGivenColourAtOnce()
        {
            return Run(() =>
            {
                Color start = new Color(0.2f, 0.4f, 0.6f, 0.8f);
                GameObject panel = new GameObject("Panel");
                GUITexture texture = panel.AddComponent<GUITexture>();
                Light light = panel.AddComponent<Light>();
                texture.color = start;
                Color lightBefore = light.color;

                Fresh.Registry();
                Hashtable caller = TweenDriver.BuildArguments("color", Color.Red, "amount", 0.25f, "alpha", 0.75f, "duration", 1.0f);
                TweenDriver.TweenColorFrom(panel, caller);
                Check(Prepared.Near(texture.color, new Color(1, 0, 0, 0.25f)), "shown on the GUI texture: " + texture.color);
                Check(light.color == lightBefore, "the light beside it is left alone");
                Check(!Newest.Contains("amount") && (float)Newest["alpha"] == 0.75f, "only the amount is spent");
                Check(Prepared.Near((Color)Newest["color"], start), "returns to the colour it had, not " + Newest["color"]);
                Check(caller.Contains("amount"), "the caller's table keeps its amount");

                // Without a colour, the channels given replace their own; an alpha alone is spent too.
                texture.color = start;
                Fresh.Registry();
                TweenDriver.TweenColorFrom(panel, TweenDriver.BuildArguments("g", 1, "alpha", 0.1f));
                Check(Prepared.Near(texture.color, new Color(0.2f, 1, 0.6f, 0.1f)), "channels shown: " + texture.color);
                Check(!Newest.Contains("alpha"), "the alpha is spent");

                // A light alone shows it; an object with no colour at all returns to transparent black.
                GameObject lamp = new GameObject("Lamp");
                Light own = lamp.AddComponent<Light>();
                Fresh.Registry();
                TweenDriver.TweenColorFrom(lamp, TweenDriver.BuildArguments("color", Color.Blue));
                Check(own.color == Color.Blue, "the light shows " + own.color);
                Fresh.Registry();
                TweenDriver.TweenColorFrom(new GameObject("Bare"), TweenDriver.BuildArguments("color", Color.Blue));
                Check((Color)Newest["color"] == new Color(0, 0, 0, 0), "a bare object returns to " + Newest["color"]);
            });
        }

        public static string MovesFromPlaceTheObjectFirst()
        {
            return Run(() =>
            {
                Vector3 home = new Vector3(1, 0, 0);
                Func<Vector3[]> lastIsHome = () => new[] { new Vector3(5, 0, 0), new Vector3(3, 0, 0), home };

                Fresh.Registry();
                GameObject cart = Prepared.At("Cart", home);
                Vector3[] given = lastIsHome();
                TweenDriver.TweenMoveFrom(cart, TweenDriver.BuildArguments("path", given));
                Vector3[] path = (Vector3[])Newest["path"];
                Check(path.Length == 3 && !ReferenceEquals(path, given), "a path ending at the object is copied as it is: " + path.Length);
                Check(cart.transform.position == new Vector3(5, 0, 0), "placed at the first point");

                Fresh.Registry();
                cart.transform.position = home;
                TweenDriver.TweenMoveFrom(cart, TweenDriver.BuildArguments("path", new[] { new Vector3(5, 0, 0), new Vector3(3, 0, 0) }));
                path = (Vector3[])Newest["path"];
                Check(path.Length == 3 && path[2] == home, "another path gains the object's position: " + path.Length);

                Fresh.Registry();
                cart.transform.position = home;
                Transform a = Prepared.At("A", new Vector3(0, 4, 0)).transform, b = Prepared.At("B", new Vector3(0, 8, 0)).transform;
                TweenDriver.TweenMoveFrom(cart, TweenDriver.BuildArguments("path", new[] { a, b }));
                path = (Vector3[])Newest["path"];
                Check(path.Length == 3 && path[0] == a.position && path[1] == b.position && path[2] == home, "transforms give their positions");
                Check(cart.transform.position == a.position, "placed at the first transform");

                // Locally, the comparison is still with the world position, and the appended point is local.
                Fresh.Registry();
                GameObject rack = Prepared.At("Rack", new Vector3(10, 0, 0));
                GameObject box = new GameObject("Box");
                box.transform.parent = rack.transform;
                box.transform.localPosition = home;
                TweenDriver.TweenMoveFrom(box, TweenDriver.BuildArguments("path", lastIsHome(), "uselocal", true));
                path = (Vector3[])Newest["path"];
                Check(path.Length == 4 && path[3] == home, "the local end is not the world position: " + path.Length);
                Check(Prepared.Near(box.transform.position, new Vector3(15, 0, 0)), "placed locally: " + Prepared.Text(box.transform.position));

                Fresh.Registry();
                box.transform.localPosition = home;
                TweenDriver.TweenMoveFrom(box, TweenDriver.BuildArguments("position", new Vector3(2, 0, 0), "uselocal", true));
                Check(box.transform.localPosition == new Vector3(2, 0, 0) && (Vector3)Newest["position"] == home, "a local position and back");

                Fresh.Registry();
                GameObject lift = Prepared.At("Lift", new Vector3(1, 2, 3));
                TweenDriver.TweenMoveFrom(lift, TweenDriver.BuildArguments("x", 7, "z", 9.0));
                Check(lift.transform.position == new Vector3(7, 2, 9) && (Vector3)Newest["position"] == new Vector3(1, 2, 3), "axes shown");
                Fresh.Registry();
                TweenDriver.TweenMoveFrom(lift, TweenDriver.BuildArguments("position", Marker(), "x", 100.0f));
                Check(Prepared.Near(lift.transform.position, new Vector3(1, 2, 3)) && (Vector3)Newest["position"] == new Vector3(7, 2, 9),
                      "a transform's position wins over the axes: " + Prepared.Text(lift.transform.position));

                // An empty path places nothing; the move refuses it as it begins.
                Fresh.Registry();
                TweenDriver.TweenMoveFrom(lift, TweenDriver.BuildArguments("path", new Vector3[0]));
                Check(TweenDriver.registry.Count == 1 && ((Vector3[])Newest["path"]).Length == 0, "an empty path is launched as it is");
            });
        }

        public static string ScalesAndTurnsFromShowTheGivenValue()
        {
            return Run(() =>
            {
                Fresh.Registry();
                GameObject crate = new GameObject("Crate");
                TweenDriver.TweenScaleFrom(crate, TweenDriver.BuildArguments("scale", new Vector3(2, 2, 2)));
                Check(crate.transform.localScale == new Vector3(2, 2, 2) && (Vector3)Newest["scale"] == Vector3.One, "scaled and back");
                Fresh.Registry();
                TweenDriver.TweenScaleFrom(crate, TweenDriver.BuildArguments("y", 3));
                Check(crate.transform.localScale == new Vector3(2, 3, 2) && (Vector3)Newest["scale"] == new Vector3(2, 2, 2), "one axis scaled");
                Fresh.Registry();
                TweenDriver.TweenScaleFrom(crate, TweenDriver.BuildArguments("scale", Marker()));
                Check(crate.transform.localScale == new Vector3(2, 4, 6), "a transform's local scale");

                Fresh.Registry();
                GameObject dial = new GameObject("Dial");
                TweenDriver.TweenRotateFrom(dial, TweenDriver.BuildArguments("rotation", new Vector3(0, 90, 0)));
                Check(Prepared.Near(dial.transform.GetWorldEulerAngles(), new Vector3(0, 90, 0), 1e-3f) &&
                      (Vector3)Newest["rotation"] == Vector3.Zero, "turned and back");

                Fresh.Registry();
                GameObject arm = new GameObject("Arm"), hand = new GameObject("Hand");
                hand.transform.parent = arm.transform;
                arm.transform.SetWorldEulerAngles(new Vector3(0, 90, 0));
                TweenDriver.TweenRotateFrom(hand, TweenDriver.BuildArguments("y", 45, "uselocal", true));
                Check(Prepared.Near(hand.transform.localEulerAngles, new Vector3(0, 45, 0), 1e-3f), "turned locally: " + Prepared.Text(hand.transform.localEulerAngles));
                Check(Prepared.Near((Vector3)Newest["rotation"], Vector3.Zero, 1e-3f), "back to the local start: " + Newest["rotation"]);
            });
        }

        public static string FacesFromTurnAtOnceAndRotateBack()
        {
            return Run(() =>
            {
                Vector3 above = new Vector3(10, 10, 0);
                Fresh.Registry();
                GameObject free = new GameObject("Free");
                TweenDriver.TweenFaceFrom(free, TweenDriver.BuildArguments("lookat", above));
                Vector3 looked = free.transform.GetWorldEulerAngles();
                Check(Math.Abs(looked.y - 90) < 1e-2f && Math.Abs(looked.x - 315) < 1e-2f, "looks up and along x: " + Prepared.Text(looked));
                Check((string)Newest["kind"] == "rotate" && (Vector3)Newest["rotation"] == Vector3.Zero, "rotates back to the start");

                string[] axes = { "y", "x", "w" };
                Vector3[] kept = { new Vector3(0, 90, 0), new Vector3(315, 0, 0), looked };
                for (int i = 0; i < axes.Length; i++)
                {
                    Fresh.Registry();
                    GameObject turned = new GameObject("Turned");
                    TweenDriver.TweenFaceFrom(turned, TweenDriver.BuildArguments("lookat", above, "turnaxis", axes[i]));
                    Check(Prepared.Near(turned.transform.GetWorldEulerAngles(), kept[i], 1e-2f),
                          axes[i] + " kept " + Prepared.Text(turned.transform.GetWorldEulerAngles()));
                }

                Fresh.Registry();
                GameObject watcher = new GameObject("Watcher");
                TweenDriver.TweenFaceFrom(watcher, TweenDriver.BuildArguments("lookat", Prepared.At("Spot", new Vector3(-5, 0, 0)).transform));
                Check(Math.Abs(watcher.transform.GetWorldEulerAngles().y - 270) < 1e-2f, "turned to a transform");
            });
        }

        public static string AudioFromSetsTheSourceAtOnce()
        {
            return Run(() =>
            {
                Fresh.Registry();
                GameObject radio = new GameObject("Radio");
                AudioSource own = radio.AddComponent<AudioSource>();
                own.volume = 0.8f;
                TweenDriver.TweenAudioFrom(radio, TweenDriver.BuildArguments("volume", 0.2f, "pitch", 2));
                Check(own.volume == 0.2f && own.pitch == 2.0f, "shown " + own.volume + "/" + own.pitch);
                Check((float)Newest["volume"] == 0.8f && (float)Newest["pitch"] == 1.0f, "back to " + Newest["volume"] + "/" + Newest["pitch"]);

                Fresh.Registry();
                AudioSource other = new GameObject("Speaker").AddComponent<AudioSource>();
                TweenDriver.TweenAudioFrom(radio, TweenDriver.BuildArguments("pitch", 0.5f, "soundsource", other));
                Check(other.pitch == 0.5f && other.volume == 1.0f && own.pitch == 2.0f, "the given source is the one set");

                Fresh.Registry();
                GameObject mute = new GameObject("Mute");
                TweenDriver.TweenAudioFrom(mute, TweenDriver.BuildArguments("volume", 0.2f));
                Check(Native.CountLogged(TweenDriver.NoAudioSourceMessage) == 1, "one error without a source");
                Check(TweenDriver.registry.Count == 0 && mute.GetComponents<TweenDriver>().Length == 0, "nothing launched without a source");
            });
        }

        // A colour tween of a family with and without its children; the children's copies send nothing.
        static GameObject s_Parent, s_Child, s_Grandchild, s_Lone, s_LoneChild;

        static GameObject Member(string name, GameObject parent)
        {
            GameObject member = new GameObject(name);
            member.AddComponent<GUITexture>().color = Color.White;
            member.AddComponent<FamilyEar>();
            if (parent != null)
                member.transform.parent = parent.transform;
            return member;
        }

        public static string StartChildrenTweenCopiesWithoutMessages()
        {
            return Run(() =>
            {
                Fresh.Registry();
                FamilyEar.Heard.Clear();
                s_Parent = Member("Parent", null);
                s_Child = Member("Child", s_Parent);
                s_Grandchild = Member("Grandchild", s_Child);
                s_Lone = Member("Lone", null);
                s_LoneChild = Member("LoneChild", s_Lone);
                object[] messages = { "color", Color.Red, "duration", 0.2f, "startmessage", "OnBegin", "startmessageparam", 1,
                                      "updatemessage", "OnValue", "updatemessageparam", 1, "completemessage", "OnDone", "completemessageparam", 1 };
                TweenDriver.TweenColorTo(s_Parent, TweenDriver.BuildArguments(messages));
                Check(TweenDriver.registry.Count == 3, TweenDriver.registry.Count + " tables for three objects");
                Hashtable parent = TweenDriver.registry[0], child = TweenDriver.registry[1], grandchild = TweenDriver.registry[2];
                Check((GameObject)parent["target"] == s_Parent && (GameObject)child["target"] == s_Child &&
                      (GameObject)grandchild["target"] == s_Grandchild, "the children are launched first, deepest first");
                Check(!parent.Contains("childtween") && (bool)child["childtween"] && (bool)grandchild["childtween"], "only the copies are marked");
                Check(!ReferenceEquals(child, grandchild) && (Color)grandchild["color"] == Color.Red && (string)grandchild["startmessage"] == "OnBegin",
                      "each child has its own copy of the whole table");

                Hashtable lone = TweenDriver.BuildArguments(messages);
                lone["withchildren"] = false;
                TweenDriver.TweenColorTo(s_Lone, lone);
                Check(TweenDriver.registry.Count == 4, "without children one more table");
            });
        }

        public static string CheckChildrenTweenCopiesWithoutMessages()
        {
            return Run(() =>
            {
                List<string> heard = FamilyEar.Heard.FindAll(h => !h.EndsWith(" value"));
                heard.Sort(string.CompareOrdinal);
                Check(string.Join(",", heard.ToArray()) == "Lone begin,Lone done,Parent begin,Parent done", "heard " + string.Join(",", heard.ToArray()));
                Check(FamilyEar.Heard.TrueForAll(h => h.StartsWith("Parent") || h.StartsWith("Lone")), "a child sent a message");
                foreach (GameObject member in new[] { s_Parent, s_Child, s_Grandchild, s_Lone })
                    Check(member.guiTexture.color == Color.Red, member.name + " is " + member.guiTexture.color);
                Check(s_LoneChild.guiTexture.color == Color.White, "the lone child kept its colour");
                Check(TweenDriver.registry.Count == 0, "all ended");
            });
        }

        // The from forms end where the object was when they were launched.
        static GameObject s_Mover;

        public static string StartFromFormsEndWhereTheObjectWas()
        {
            return Run(() =>
            {
                Fresh.Registry();
                s_Mover = Prepared.At("Shuttle", new Vector3(1, 2, 3));
                TweenDriver.TweenMoveFrom(s_Mover, new Vector3(5, 0, 0), 0.3f);
                TweenDriver.TweenRotateFrom(s_Mover, new Vector3(0, 90, 0), 0.3f);
                TweenDriver.TweenScaleFrom(s_Mover, new Vector3(3, 3, 3), 0.3f);
                Check(s_Mover.transform.position == new Vector3(5, 0, 0) && s_Mover.transform.localScale == new Vector3(3, 3, 3), "shown at once");
            });
        }

        public static string CheckFromFormsEndWhereTheObjectWas()
        {
            return Run(() =>
            {
                Check(TweenDriver.registry.Count == 0, TweenDriver.registry.Count + " still running");
                Check(s_Mover.transform.position == new Vector3(1, 2, 3), "back at " + Prepared.Text(s_Mover.transform.position));
                Check(Prepared.Near(s_Mover.transform.GetWorldEulerAngles(), Vector3.Zero, 1e-3f), "turned back to " +
                                                                                                    Prepared.Text(s_Mover.transform.GetWorldEulerAngles()));
                Check(s_Mover.transform.localScale == Vector3.One, "scaled back to " + Prepared.Text(s_Mover.transform.localScale));
            });
        }
    }
}
