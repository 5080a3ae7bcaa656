using System;
using System.Runtime.CompilerServices;
using VaravEngine;
using EngineObject = VaravEngine.Object;
using static VaravTestCases.CaseChecks;

namespace AssetAccessScripts
{
    static class Native
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string BundlePath();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern byte[] BundleBytes();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string WriteFile(string name, byte[] bytes);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UpdatePreloading();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool LoggedContaining(string text);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearLog();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsLoaded(int instanceID);
    }

    public class Settings : ScriptableObject
    {
        public int level = 3;
    }

    // Each case answers null when it passed, else what went wrong.
    public static class Cases
    {
        static void Logged(string text)
        {
            Check(Native.LoggedContaining(text), "not logged: " + text);
        }

        static string Text(EngineObject asset)
        {
            TextAsset text = asset as TextAsset;
            return text != null ? text.text : "(none)";
        }

        static void WaitFor(AsyncOperation operation)
        {
            for (int i = 0; i < 2000 && !operation.isDone; i++)
            {
                Native.UpdatePreloading();
                System.Threading.Thread.Sleep(1);
            }
            Check(operation.isDone, "operation never finished");
        }

        public static string BundleLookupsByNameAndType()
        {
            return Run(() => {
                AssetBundle bundle = AssetBundle.CreateFromFile(Native.BundlePath());
                Check(bundle != null, "no bundle");
                Check(bundle.Contains("README") && bundle.Contains("notes") && !bundle.Contains("absent"), "Contains");
                Check(Text(bundle.Load("readme")) == "first readme", "Load by name takes the first entry");
                Check(Text(bundle.Load("ReadMe", typeof(TextAsset))) == "first readme", "Load by type");
                Check(bundle.Load("readme", typeof(GameObject)) == null, "a type that does not fit gives null");
                Check(bundle.Load("absent") == null, "an absent name gives null");
                EngineObject[] all = bundle.LoadAll(typeof(TextAsset));
                Check(all.Length == 3, "LoadAll count " + all.Length);
                Check(all.GetType() == typeof(EngineObject[]), "the array's element type is Object");
                Check(Text(all[0]) == "the notes" && Text(all[1]) == "first readme" && Text(all[2]) == "second readme",
                      "LoadAll order");
                Check(bundle.LoadAll().Length == 3, "LoadAll of Object");
                Check(bundle.LoadAll(typeof(Transform)).Length == 0, "LoadAll of another type");
                bundle.Unload(true);
            });
        }

        public static string BundleLoadsRefuseANullType()
        {
            return Run(() => {
                AssetBundle bundle = AssetBundle.CreateFromFile(Native.BundlePath());
                Check(Throws<NullReferenceException>(() => bundle.Load("readme", null)).Message == "(null)", "Load");
                Check(Throws<NullReferenceException>(() => bundle.LoadAll(null)).Message == "(null)", "LoadAll");
                bundle.Unload(false);
            });
        }

        public static string MainAssetAndAsynchronousLoads()
        {
            return Run(() => {
                AssetBundle bundle = AssetBundle.CreateFromFile(Native.BundlePath());
                Check(Text(bundle.mainAsset) == "the notes", "mainAsset");
                AssetBundleRequest request = bundle.LoadAsync("readme", typeof(TextAsset));
                Check(request != null, "no request");
                WaitFor(request);
                Check(Text(request.asset) == "first readme", "asset of the request");
                Throws<NullReferenceException>(() => { EngineObject none = new AssetBundleRequest().asset; });
                AssetBundleRequest absent = bundle.LoadAsync("absent", typeof(TextAsset));
                Check(absent.isDone && absent.progress == 1.0f, "an absent name is done at once");
                Check(absent.asset == null, "and has no asset");
                bundle.Unload(true);
            });
        }

        public static string UnloadedBundleHandlesRaise()
        {
            return Run(() => {
                AssetBundle bundle = AssetBundle.CreateFromFile(Native.BundlePath());
                bundle.Unload(false);
                Check(bundle == null, "the handle is dead");
                Throws<NullReferenceException>(() => bundle.Contains("readme"));
                Throws<NullReferenceException>(() => bundle.Load("readme", typeof(TextAsset)));
                Throws<NullReferenceException>(() => { EngineObject main = bundle.mainAsset; });
                Throws<NullReferenceException>(() => bundle.Unload(true));
                // The files were closed: the same bundle opens again.
                AssetBundle again = AssetBundle.CreateFromFile(Native.BundlePath());
                Check(again != null, "reopened");
                again.Unload(true);
            });
        }

        public static string UnloadWithTheFlagDestroysLoadedAssets()
        {
            return Run(() => {
                AssetBundle bundle = AssetBundle.CreateFromFile(Native.BundlePath());
                EngineObject kept = bundle.Load("readme");
                bundle.Unload(false);
                Check(kept != null && Text(kept) == "first readme", "without the flag the asset stays");

                AssetBundle second = AssetBundle.CreateFromFile(Native.BundlePath());
                EngineObject destroyed = second.Load("readme");
                second.Unload(true);
                Check(destroyed == null, "with the flag the asset is destroyed");
            });
        }

        public static string RefusedBundleFilesGiveNull()
        {
            return Run(() => {
                string shortFile = Native.WriteFile("short.bundle", new byte[42]);
                Check(AssetBundle.CreateFromFile(shortFile) == null, "42 bytes");
                Logged("Error while reading asset bundle header!");
                byte[] web = Native.BundleBytes();
                web[5] = (byte)'W'; web[6] = (byte)'e'; web[7] = (byte)'b';
                Check(AssetBundle.CreateFromFile(Native.WriteFile("web.bundle", web)) == null, "VaravWeb");
                Logged("expected id 'VaravRaw', got 'VaravWeb'");
                Check(AssetBundle.CreateFromFile(Native.WriteFile("absent/none.bundle", new byte[0])) == null, "absent");
            });
        }

        public static string BundlesFromMemory()
        {
            return Run(() => {
                Check(AssetBundle.CreateFromMemory(null) == null, "null bytes give null");
                AssetBundleCreateRequest bad = AssetBundle.CreateFromMemory(new byte[] { 1, 2, 3 });
                Check(bad.isDone && bad.progress == 1.0f && bad.assetBundle == null, "bad bytes are done at once");
                Logged("Asset bundle is incomplete");

                AssetBundleCreateRequest request = AssetBundle.CreateFromMemory(Native.BundleBytes());
                WaitFor(request);
                AssetBundle bundle = request.assetBundle;
                Check(bundle != null, "no bundle from memory");
                Check(Text(bundle.Load("readme")) == "first readme", "Load from a bundle in memory");
                bundle.Unload(true);
                Check(request.assetBundle == null, "the request's bundle is gone after unloading");
            });
        }

        public static string BundleOpenedTwice()
        {
            return Run(() => {
                AssetBundle first = AssetBundle.CreateFromFile(Native.BundlePath());
                Check(AssetBundle.CreateFromFile(Native.BundlePath()) == null, "second open");
                Logged("because another asset bundle with the same files are already loaded.");
                Check(Text(first.Load("notes")) == "the notes", "the first stays usable");
                first.Unload(true);
            });
        }

        public static string ResourcesByPath()
        {
            return Run(() => {
                Check(Text(Resources.Load("UI/Button")) == "ui/button", "upper-case path");
                Check(Text(Resources.Load<TextAsset>("docs/readme")) == "docs/readme", "generic Load");
                Check(Resources.Load("ui/button", typeof(Transform)) == null, "another type gives null");
                Check(Resources.Load("absent") == null, "absent path");
                Check(Throws<NullReferenceException>(() => Resources.Load("ui", null)).Message == "(null)", "null type");
                Check(Resources.Load<Transform>("ui") == null, "a generic load of another type finds nothing");
            });
        }

        public static string ResourcesByFolder()
        {
            return Run(() => {
                Check(Resources.LoadAll("").Length == 4, "empty folder takes everything");
                EngineObject[] ui = Resources.LoadAll("UI");
                Check(ui.Length == 2 && Text(ui[0]) == "ui" && Text(ui[1]) == "ui/button", "ui takes ui and ui/button");
                EngineObject[] slash = Resources.LoadAll("ui/", typeof(TextAsset));
                Check(slash.Length == 1 && Text(slash[0]) == "ui/button", "ui/ takes ui/button");
                TextAsset[] typed = Resources.LoadAll<TextAsset>("uix");
                Check(typed.Length == 1 && typed[0].text == "uix/button", "generic LoadAll");
                Check(Resources.LoadAll("ui", typeof(Transform)).Length == 0, "another type");
                Check(Throws<NullReferenceException>(() => Resources.LoadAll("ui", null)).Message == "(null)", "null type");
            });
        }

        public static string UnloadedAssetsLoadAgain()
        {
            return Run(() => {
                EngineObject first = Resources.Load("ui");
                int id = first.GetInstanceID();
                Check(Native.IsLoaded(id), "loaded");
                Resources.UnloadAsset(first);
                Check(!Native.IsLoaded(id), "the unloaded asset is gone from memory");
                // Its file still holds it: the same instance ID is read again.
                EngineObject again = Resources.Load("ui");
                Check(again != null && Text(again) == "ui" && again.GetInstanceID() == id, "loaded again from its file");
                Check(Native.IsLoaded(id), "in memory again");
                Resources.UnloadAsset(null);
            });
        }

        public static string ResourceEdgeCalls()
        {
            return Run(() => {
                Check(Resources.LoadAssetAtPath("Assets/ui.txt", typeof(TextAsset)) == null, "LoadAssetAtPath");
                Check(Resources.LoadAssetAtPath<TextAsset>("ui") == null, "generic LoadAssetAtPath");
                Check(Throws<NullReferenceException>(() => Resources.GetBuiltinResource(null, "x")).Message == "(null)",
                      "null type");
                Check(Throws<ArgumentException>(() => Resources.GetBuiltinResource(typeof(TextAsset), "")).Message ==
                          "Invalid path", "empty path");
                Check(Resources.GetBuiltinResource<TextAsset>("absent.txt") == null, "absent built-in resource");
                AsyncOperation unload = Resources.UnloadUnusedAssets();
                Check(unload != null, "UnloadUnusedAssets gives an operation");
                TextAsset[] texts = Resources.FindObjectsOfTypeAll<TextAsset>();
                Check(texts != null, "FindObjectsOfTypeAll");
            });
        }

        public static string ScriptableObjects()
        {
            return Run(() => {
                Settings made = ScriptableObject.CreateInstance<Settings>();
                Check(made != null && made.level == 3, "CreateInstance<T>");
                Check(!Native.LoggedContaining("must be instantiated"), "no warning for CreateInstance");
                made.SetDirty();
                Check(ScriptableObject.CreateInstance(typeof(Settings)) is Settings, "CreateInstance by type");
                Check(ScriptableObject.CreateInstance("Nope") == null, "unknown name");
                Logged("Instance of Nope couldn't be created because there is no script with that name.");
                Settings fromNew = new Settings();
                Logged("AssetAccessScripts.Settings must be instantiated using the ScriptableObject.CreateInstance method instead of new Settings.");
                Check(fromNew != null, "new binds a native object");
                EngineObject.DestroyImmediate(made);
                Throws<NullReferenceException>(() => made.SetDirty());
            });
        }
    }
}
