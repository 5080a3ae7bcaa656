using System;
using System.Collections;
using qor.Tween;
using VaravEngine;
using static VaravTestCases.CaseChecks;

namespace TweenScripts
{
    // The argument table, its defaults and the registry, in the engine: reading a table needs a
    // component, which reads its table while it is being added.
    public static class ArgumentCases
    {
        static TweenDriver LaunchOn(GameObject target, Hashtable table)
        {
            TweenDriver.Launch(target, table);
            TweenDriver[] drivers = target.GetComponents<TweenDriver>();
            return drivers[drivers.Length - 1];
        }

        static Hashtable Move()
        {
            return TweenDriver.BuildArguments(TweenWords.Kind, TweenWords.MoveKind, TweenWords.Mode, TweenWords.ToMode);
        }

        public static string NormalizingConvertsNumbersAndLowersKeys()
        {
            return Run(() =>
            {
                Fresh.Registry();
                Hashtable caller = new Hashtable { { "Duration", 3 }, { "DELAY", 0.25 }, { "TweenName", "Door" }, { "x", 2.5f } };
                Hashtable clean = TweenDriver.NormalizeArguments(caller);
                Check(caller["Duration"] is float && (float)caller["Duration"] == 3.0f, "the caller's int became a float");
                Check(caller["DELAY"] is float && (float)caller["DELAY"] == 0.25f, "the caller's double became a float");
                Check(caller.Contains("Duration") && !caller.Contains("duration"), "the caller keeps its keys");
                Check(clean.Count == 4, "four entries");
                Check(clean["duration"] is float && (float)clean["duration"] == 3.0f, "lowered duration");
                Check(clean["delay"] is float, "lowered delay");
                Check((string)clean["tweenname"] == "Door", "values other than numbers unchanged");
                Check(!clean.Contains("Duration"), "no capitals left");

                Hashtable twice = new Hashtable { { "Duration", 1.0f }, { "duration", 2.0f } };
                Throws<ArgumentException>(() => TweenDriver.NormalizeArguments(twice));
            });
        }

        public static string BuildingPairsUpTheList()
        {
            return Run(() =>
            {
                Fresh.Registry();
                Hashtable table = TweenDriver.BuildArguments("duration", 2.0f, "easing", "linear");
                Check(table.Count == 2 && (float)table["duration"] == 2.0f && (string)table["easing"] == "linear", "pairs");
                Check(Native.CountLogged(TweenDriver.OddArgumentsMessage) == 0, "nothing logged");
                Check(TweenDriver.BuildArguments("duration", 2.0f, "easing") == null, "odd list gives none");
                Check(Native.CountLogged(TweenDriver.OddArgumentsMessage) == 1, "odd list logged");
                Throws<ArgumentException>(() => TweenDriver.BuildArguments("delay", 1.0f, "delay", 2.0f));
            });
        }

        public static string AbsentKeysReadAsTheDefaults()
        {
            return Run(() =>
            {
                Fresh.Registry();
                GameObject lamp = new GameObject("Lamp");
                TweenDriver driver = LaunchOn(lamp, Move());
                Check(driver.arguments != null, "found its table");
                Check(driver.kind == TweenWords.MoveKind && driver.mode == TweenWords.ToMode, "kind and mode");
                Check(driver.tweenName == null, "no name");
                Check(driver.duration == 1.0f && driver.delay == 0.0f, "duration and delay");
                Check(driver.easing == TweenDriver.EaseKind.ExponentialOut, "easing");
                Check(driver.easingFunction != null && driver.easingFunction.Method.Name == "ExponentialOut", "easing function");
                Check(driver.looping == TweenDriver.LoopKind.None, "looping");
                Check(driver.space == CoordinateSpace.Self && (int)driver.space == 1, "space");
                Check(driver.colorProperty == (TweenDriver.NamedColorValue)0, "colour property");
                Check(!driver.useLocal && !driver.useRealTime && !driver.usePhysics, "flags");
                Check(driver.cachedTransform == lamp.transform, "transform cached");

                Check(TweenDriver.DefaultSettings.updateTime == 0.05f && TweenDriver.DefaultSettings.updateTimeFactor == 0.05f, "chase times");
                Check(TweenDriver.DefaultSettings.fadeDepth == 999999, "fade depth");
                Check(TweenDriver.DefaultSettings.lookAhead == 0.05f, "look-ahead");
                Check(TweenDriver.DefaultSettings.upVector.y == 1.0f && TweenDriver.DefaultSettings.upVector.x == 0.0f, "up");
                Color gizmo = TweenDriver.DefaultSettings.gizmoColor;
                Check(gizmo.r == 1 && gizmo.g == 1 && gizmo.b == 1 && gizmo.a == 1, "gizmo colour");
            });
        }

        struct EnumRead
        {
            public string key;
            public object value;
            public string expected;
            public bool warns;
        }

        public static string EnumKeysTakeMembersOrNamesInAnyCase()
        {
            return Run(() =>
            {
                EnumRead[] reads = {
                    new EnumRead { key = "easing", value = "bounceout", expected = "BounceOut" },
                    new EnumRead { key = "easing", value = "BACKINOUT", expected = "BackInOut" },
                    new EnumRead { key = "easing", value = TweenDriver.EaseKind.Linear, expected = "Linear" },
                    new EnumRead { key = "easing", value = "wobble", expected = "ExponentialOut", warns = true },
                    new EnumRead { key = "easing", value = "Impulse", expected = "Impulse" },
                    new EnumRead { key = "looping", value = "backandforth", expected = "BackAndForth" },
                    new EnumRead { key = "looping", value = TweenDriver.LoopKind.Restart, expected = "Restart" },
                    new EnumRead { key = "looping", value = "forever", expected = "None", warns = true },
                    new EnumRead { key = "space", value = "WORLD", expected = "World" },
                    new EnumRead { key = "space", value = "nowhere", expected = "Self", warns = true },
                    new EnumRead { key = "colorproperty", value = "_tintcolor", expected = "_TintColor" },
                    new EnumRead { key = "colorproperty", value = "_Glow", expected = "_Color", warns = true },
                    // A number is no member name either.
                    new EnumRead { key = "easing", value = 3.0f, expected = "ExponentialOut", warns = true },
                };
                foreach (EnumRead read in reads)
                {
                    Fresh.Registry();
                    Hashtable table = Move();
                    table[read.key] = read.value;
                    TweenDriver driver = LaunchOn(new GameObject("Reader"), table);
                    string what = read.key + " " + read.value;
                    string actual = read.key == "easing"    ? driver.easing.ToString()
                                    : read.key == "looping" ? driver.looping.ToString()
                                    : read.key == "space"   ? driver.space.ToString()
                                                            : driver.colorProperty.ToString();
                    Check(actual == read.expected, what + ": " + actual);
                    int warnings = Native.CountContaining(read.key + " is not");
                    Check(warnings == (read.warns ? 1 : 0), what + ": " + warnings + " warnings");
                    if (read.key == "easing")
                    {
                        string function = driver.easingFunction == null ? "none" : driver.easingFunction.Method.Name;
                        Check(function == (read.expected == "Impulse" ? "none" : read.expected), what + " selects " + function);
                    }
                }
            });
        }

        public static string EachLaunchReadsItsOwnTable()
        {
            return Run(() =>
            {
                Fresh.Registry();
                GameObject door = new GameObject("Door");
                Hashtable first = Move();
                first["duration"] = 2.0f;
                first["tweenname"] = "first";
                Hashtable second = Move();
                second["duration"] = 5.0f;
                second["tweenname"] = "second";
                TweenDriver.Launch(door, first);
                TweenDriver.Launch(door, second);
                TweenDriver[] drivers = door.GetComponents<TweenDriver>();
                Check(drivers.Length == 2, "two components");
                Check(ReferenceEquals(drivers[0].arguments, first) && drivers[0].duration == 2.0f && drivers[0].tweenName == "first",
                      "the first reads the first table");
                Check(ReferenceEquals(drivers[1].arguments, second) && drivers[1].duration == 5.0f && drivers[1].tweenName == "second",
                      "the second reads the second table");
                Check(TweenDriver.registry.Count == 2 && ReferenceEquals(TweenDriver.registry[0], second), "newest first");
                Check(drivers[0].tweenId != drivers[1].tweenId, "ids differ");
                Guid parsed;
                Check(Guid.TryParse(drivers[0].tweenId, out parsed) && drivers[0].tweenId.Length == 36, "a hyphenated id");
                Check((GameObject)first["target"] == door, "target filled");
            });
        }

        public static string GivenIdAndTargetSurviveTheLaunch()
        {
            return Run(() =>
            {
                Fresh.Registry();
                GameObject door = new GameObject("Door");
                GameObject elsewhere = new GameObject("Elsewhere");
                Hashtable named = Move();
                named["tweenid"] = "mine";
                TweenDriver driver = LaunchOn(door, named);
                Check((string)named["tweenid"] == "mine" && driver.tweenId == "mine", "id kept");

                Hashtable aimed = Move();
                aimed["target"] = elsewhere;
                TweenDriver.Launch(door, aimed);
                Check((GameObject)aimed["target"] == elsewhere, "target kept");
                Check(ReferenceEquals(door.GetComponents<TweenDriver>()[1].arguments, named),
                      "a table aimed elsewhere is not this object's: the newest table for it is read");
            });
        }

        public static string UnregisteredTweensOnlyGo()
        {
            return Run(() =>
            {
                Fresh.Registry();
                TweenDriver driver = LaunchOn(new GameObject("Door"), Move());
                TweenDriver.registry.Clear();
                driver.Dispose();
                Check(TweenDriver.registry.Count == 0, "nothing to remove");
            });
        }

        public static string EntryPointsCleanTheCallersTable()
        {
            return Run(() =>
            {
                Fresh.Registry();
                GameObject cart = new GameObject("Cart");
                Hashtable caller = new Hashtable { { "Amount", new Vector3(1, 0, 0) }, { "Duration", 3 } };
                TweenDriver.TweenMoveBy(cart, caller);
                Check(caller["Duration"] is float, "the caller's table holds floats now");
                TweenDriver driver = cart.GetComponent<TweenDriver>();
                Check(driver.duration == 3.0f, "runs for 3 s");
                Check(driver.kind == "move" && driver.mode == "by", "move by");

                GameObject still = new GameObject("Still");
                TweenDriver.LaunchZeroMove(still);
                Hashtable zero = TweenDriver.registry[0];
                Check((GameObject)zero["target"] == still, "on the object");
                Check((string)zero["kind"] == "move" && (string)zero["mode"] == "by", "a move by");
                Check((Vector3)zero["amount"] == Vector3.Zero && (float)zero["duration"] == 0.0f, "of nothing in no time");
            });
        }
    }
}

namespace TweenScripts
{
    // Disposal destroys the component later in the frame.
    public static class DisposalCases
    {
        static GameObject s_Door;
        static TweenDriver s_Kept;
        static TweenDriver s_Gone;

        public static string LaunchTwoAndDisposeOne()
        {
            return Run(() =>
            {
                Fresh.Registry();
                s_Door = new GameObject("Door");
                TweenDriver.Launch(s_Door, TweenDriver.BuildArguments("kind", "move", "mode", "to"));
                TweenDriver.Launch(s_Door, TweenDriver.BuildArguments("kind", "move", "mode", "to"));
                TweenDriver[] drivers = s_Door.GetComponents<TweenDriver>();
                Check(drivers.Length == 2, "two tweens");
                s_Gone = drivers[0];
                s_Kept = drivers[1];
                s_Gone.Dispose();
                Check(s_Gone, "still present until the engine destroys it");
            });
        }

        public static string OnlyTheOtherIsLeft()
        {
            return Run(() =>
            {
                Check(!s_Gone, "destroyed");
                TweenDriver[] drivers = s_Door.GetComponents<TweenDriver>();
                Check(drivers.Length == 1 && drivers[0] == s_Kept, "the other stays");
                Check(TweenDriver.registry.Count == 1 && ReferenceEquals(TweenDriver.registry[0], s_Kept.arguments), "its table stays");
            });
        }
    }
}
