using System;
using System.Runtime.CompilerServices;
using VaravEngine;
using EngineObject = VaravEngine.Object;
using static VaravTestCases.CaseChecks;

namespace ObjectsScripts
{
    static class Native
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool LoggedContaining(string text);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearLog();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RunDelayedCalls();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int CountLiveGameObjects();
    }

    // Each case answers null when it passed, else what went wrong.
    public static class Cases
    {
        static void Logged(string text)
        {
            Check(Native.LoggedContaining(text), "not logged: " + text);
        }

        public static string NewGameObjectsHaveATransform()
        {
            return Run(() =>
            {
                GameObject named = new GameObject("Lamp");
                Check(named.name == "Lamp", "name");
                Check(named.transform != null, "transform");
                Check(named.transform.gameObject == named, "transform's game object");
                Check(named.GetComponent<Transform>() == named.transform, "GetComponent<Transform>");
                Check(named.activeSelf && named.activeInHierarchy, "active");
                Check(new GameObject().name == "New Game Object", "default name");
                Check(named.transform.GetComponents<Component>().Length == 1, "one component");
            });
        }

        public static string AdditionsFollowTheComponentRules()
        {
            return Run(() =>
            {
                GameObject door = new GameObject("Door");
                Component hinge = door.AddComponent("HingeJoint");
                Check(hinge != null, "hinge");
                Check(door.rigidbody != null, "rigidbody added first");
                Check(door.hingeJoint == hinge, "hingeJoint shortcut");
                Check(door.AddComponent("VaravEngine.HingeJoint") != null, "second hinge");
                Check(door.GetComponents(typeof(Component)).Length == 4, "four components");
                Native.ClearLog();
                Check(door.AddComponent("Rigidbody") == null, "second rigidbody refused");
                Logged("Can't add component 'Rigidbody' to Door because such a component is already added to the game object!");
                Check(door.AddComponent("Nothing") == null, "no class");
                Logged("Can't add component because class 'Nothing' doesn't exist!");
                Check(door.AddComponent(typeof(Transform)) == null, "second transform");
                Check(door.AddComponent(typeof(Receiver)) is Receiver, "script component");
            });
        }

        public static string ScriptRequirementsAndSingleInstances()
        {
            return Run(() =>
            {
                // A required script is added only when a script asset names its class.
                GameObject bare = new GameObject("Bare");
                Check(bare.AddComponent<NeedsReceiver>() != null, "without the receiver's script");
                Check(bare.GetComponents<Receiver>().Length == 0, "nothing added for it");
                bare.AddComponent<Receiver>();

                GameObject host = new GameObject("Host");
                NeedsReceiver needs = host.AddComponent<NeedsReceiver>();
                Check(needs != null, "needs receiver");
                Component[] all = host.GetComponents(typeof(Component));
                Check(all.Length == 3 && all[1] is Receiver && all[2] == needs, "receiver added first");
                Native.ClearLog();
                EngineObject.DestroyImmediate(all[1]);
                Logged("Can't remove Receiver (Script) because NeedsReceiver (Script) depends on it");
                Check(host.GetComponent<Receiver>() != null, "receiver stays");

                Check(host.AddComponent<SingleChild>() != null, "first single");
                Check(host.AddComponent<Single>() == null, "second single refused");
                Logged("Can't add 'Single' to Host because a 'Single' is already added to the game object!");
            });
        }

        public static string DestroyImmediateKeepsTheRules()
        {
            return Run(() =>
            {
                GameObject door = new GameObject("Door");
                door.AddComponent("HingeJoint");
                Native.ClearLog();
                EngineObject.DestroyImmediate(door.transform);
                Logged("Can't destroy Transform component of 'Door'.");
                Check(door.transform != null, "transform stays");
                EngineObject.DestroyImmediate(door.rigidbody, true);
                Logged("Can't remove Rigidbody because HingeJoint depends on it");
                Check(door.rigidbody != null, "rigidbody stays");

                GameObject child = new GameObject("Child");
                child.transform.parent = door.transform;
                int before = Native.CountLiveGameObjects();
                EngineObject.DestroyImmediate(door);
                Check(door == null && child == null, "hierarchy destroyed");
                Check(Native.CountLiveGameObjects() == before - 2, "both game objects gone");
                Check(door.ToString() == "null", "ToString of a destroyed object");
                Throws<NullReferenceException>(() => { string n = door.name; });
            });
        }

        public static string TagsAndLayers()
        {
            return Run(() =>
            {
                GameObject plain = new GameObject("Plain");
                GameObject[] untagged = GameObject.FindGameObjectsWithTag("Untagged");
                Check(untagged != null && untagged.Length == 0, "Untagged gives an empty array");
                Check(GameObject.FindGameObjectWithTag("Untagged") == null, "Untagged finds nothing");
                VaravException undefined = Throws<VaravException>(() => plain.CompareTag("Nope"));
                Check(undefined.Message == "Tag: Nope is not defined!", undefined.Message);
                Throws<VaravException>(() => plain.tag = "Nope");
                Check(plain.tag == "Untagged", "tag stays");

                plain.tag = "MainCamera";
                Check(plain.CompareTag("MainCamera") && plain.transform.CompareTag("MainCamera"), "compare");
                Check(GameObject.FindGameObjectWithTag("MainCamera") == plain, "found by tag");
                Check(GameObject.FindGameObjectsWithTag("MainCamera").Length == 1, "one with the tag");
                plain.SetActive(false);
                Check(GameObject.FindGameObjectWithTag("MainCamera") == null, "inactive not found");
                Check(plain.GetComponent(typeof(Transform)) != null, "GetComponent works on inactive");

                Transform transform = plain.transform;
                EngineObject.DestroyImmediate(plain);
                Throws<NullReferenceException>(() => { bool a = transform.active; });
                VaravException onDead = Throws<VaravException>(() => transform.CompareTag("Nope"));
                Check(onDead.Message == "Tag: Nope is not defined!", "tag checked first");

                GameObject layered = new GameObject("Layered");
                layered.layer = 5;
                Native.ClearLog();
                layered.layer = 32;
                layered.layer = -1;
                Check(layered.layer == 5, "layer stays");
                Logged("A game object can only be in one layer. The layer needs to be in the range [0...31]");
                layered.isStatic = true;
                Check(!layered.isStatic, "never static");
            });
        }

        public static string ComponentLookups()
        {
            return Run(() =>
            {
                GameObject go = new GameObject("Go");
                ArgumentException nullType = Throws<ArgumentException>(() => go.GetComponent((Type)null));
                Check(nullType.Message == "Type cannot be null.", nullType.Message);
                Throws<ArgumentException>(() => go.transform.GetComponent((Type)null));
                go.AddComponent("DerivedCamera");
                go.AddComponent("MeshRenderer");
                Check(go.camera == null && go.transform.camera == null, "camera matches its exact class only");
                Check(go.renderer != null && go.renderer == go.transform.renderer, "renderer matches derived classes");
                Receiver receiver = go.AddComponent<Receiver>();
                Check(go.GetComponent<Receiver>() == receiver, "script by class");
                Check(go.GetComponent(typeof(MonoBehaviour)) == receiver, "script by base class");
                Check(go.GetComponent("Receiver") == receiver, "script by name");
                Check(go.GetComponent("MeshRenderer") == go.renderer, "engine class by name");
                Check(go.GetComponent("Nothing") == null, "nothing by name");
                Receiver[] typed = go.GetComponents<Receiver>();
                Check(typed.Length == 1 && typed[0] == receiver, "typed array");

                GameObject child = new GameObject("Child");
                child.transform.parent = go.transform;
                Receiver inChild = child.AddComponent<Receiver>();
                go.SetActive(false);
                Check(go.GetComponents(typeof(Receiver)).Length == 1, "own components whatever the activity");
                Check(go.GetComponentsDownwards(typeof(Receiver)).Length == 0, "inactive subtree gives nothing");
                Check(go.GetComponentsDownwards(typeof(Receiver), true).Length == 2, "unless asked");
                Check(go.GetComponentDownwards(typeof(Receiver)) == null, "single downwards search");
                go.SetActive(true);
                Check(go.GetComponentDownwards<Receiver>() == receiver, "own first");
                Check(child.GetComponentsUpwards<Receiver>().Length == 2, "upwards");
                Check(child.GetComponentUpwards<Receiver>() == inChild, "own first upwards");

                EngineObject[] found = EngineObject.FindObjectsOfType(typeof(Receiver));
                Check(found.Length == 2, "both receivers found");
                child.SetActive(false);
                Check(EngineObject.FindObjectsOfType(typeof(Receiver)).Length == 1, "inactive left out");
                Check(EngineObject.FindObjectsOfTypeIncludingAssets(typeof(Receiver)).Length == 2, "unless any loaded");
                Check(inChild != null, "alive");
            });
        }

        // Every loaded object as an Object: the game objects, their components and the scripts among
        // them, each once and none null, whatever has no managed class of its own left out.
        public static string EveryObjectIncludingAssetsComesBackAsItsWrapper()
        {
            return Run(() =>
            {
                GameObject go = new GameObject("Seen");
                Receiver receiver = go.AddComponent<Receiver>();
                GameObject hidden = new GameObject("Inactive");
                hidden.SetActive(false);
                foreach (Type type in new Type[] { typeof(EngineObject), typeof(Component), typeof(Behaviour), typeof(MonoBehaviour) })
                {
                    EngineObject[] all = EngineObject.FindObjectsOfTypeIncludingAssets(type);
                    int seen = 0;
                    foreach (EngineObject found in all)
                    {
                        Check(found != null, "no null entry for " + type.Name);
                        Check(type.IsInstanceOfType(found), found.GetType().Name + " is no " + type.Name);
                        if (found == go || found == receiver || found == go.transform || found == hidden)
                            ++seen;
                    }
                    int expected = type == typeof(EngineObject) ? 4 : type == typeof(Component) ? 2 : 1;
                    Check(seen == expected, type.Name + ": " + seen + " of the made objects found, not " + expected);
                }
                EngineObject[] inScene = EngineObject.FindObjectsOfType(typeof(EngineObject));
                Check(Array.IndexOf(inScene, go) >= 0 && Array.IndexOf(inScene, hidden) < 0, "the scene's active objects only");
            });
        }

        // The host's asset, made before the case, among every loaded object and by its own name.
        public static string AnAssetFoundAsAnObjectKeepsItsNameAndIdentity(EngineObject asset)
        {
            return Run(() =>
            {
                Check(asset != null && asset.name == "Floor", "the asset's own name");
                Check(asset.GetType() == typeof(EngineObject), "wrapped as an Object, not " + asset.GetType().FullName);
                foreach (Type type in new Type[] { typeof(EngineObject), typeof(Component) })
                {
                    EngineObject[] all = EngineObject.FindObjectsOfTypeIncludingAssets(type);
                    Check(Array.IndexOf(all, asset) >= 0 == (type == typeof(EngineObject)), "found as " + type.Name);
                    foreach (EngineObject found in all)
                        Check(found != null && found.name != null, "every one found has its name");
                }
                Check(Array.IndexOf(Resources.FindObjectsOfTypeAll(typeof(EngineObject)), asset) >= 0, "among every object");
            });
        }

        public static string MessagesReachEveryScriptInOrderUntilTheObjectDies()
        {
            return Run(() =>
            {
                Trace.Text = "";
                GameObject go = new GameObject("Go");
                Receiver first = go.AddComponent<Receiver>();
                first.label = "a";
                Receiver disabled = go.AddComponent<Receiver>();
                disabled.label = "b";
                disabled.enabled = false;
                go.SendMessage("OnPing", 7);
                go.SendMessage("Missing");
                Check(Trace.Text == "a:7 b:7", "to both in order: " + Trace.Text);

                Trace.Text = "";
                GameObject child = new GameObject("Child");
                child.transform.parent = go.transform;
                child.AddComponent<Receiver>().label = "c";
                go.BroadcastMessage("OnPing", "down");
                child.SendMessageUpwards("OnPing", "up");
                Check(Trace.Text == "a:down b:down c:down c:up a:up b:up", "broadcast and upwards: " + Trace.Text);

                Trace.Text = "";
                child.SetActive(false);
                child.SendMessage("OnPing");
                Check(Trace.Text == "", "inactive receives nothing");

                Trace.Text = "";
                go.AddComponent<Killer>();
                go.AddComponent<Receiver>().label = "late";
                go.SendMessage("OnPing", 1);
                Check(Trace.Text == "a:1 b:1 killer", "delivery stops with the object: " + Trace.Text);
                Check(go == null, "destroyed");
            });
        }

        public static string DestroyWithoutDelayDisablesBehavioursOfTheObjectAndItsChildren()
        {
            return Run(() =>
            {
                GameObject go = new GameObject("Go");
                GameObject child = new GameObject("Child");
                GameObject grandchild = new GameObject("Grandchild");
                child.transform.parent = go.transform;
                grandchild.transform.parent = child.transform;
                Receiver own = go.AddComponent<Receiver>();
                Receiver ofChild = child.AddComponent<Receiver>();
                Receiver ofGrandchild = grandchild.AddComponent<Receiver>();
                EngineObject.Destroy(go, 0);
                Check(!own.enabled && !ofChild.enabled, "disabled at once");
                Check(ofGrandchild.enabled, "grandchildren untouched");
                Check(go != null, "destroyed only later");
                Native.RunDelayedCalls();
                Check(go == null && grandchild == null, "destroyed in the delayed pass");

                GameObject other = new GameObject("Other");
                Receiver behaviour = other.AddComponent<Receiver>();
                EngineObject.Destroy(behaviour);
                Check(!behaviour.enabled, "a behaviour is disabled at once");
                Native.RunDelayedCalls();
                Check(behaviour == null && other != null, "only the behaviour goes");
                EngineObject.Destroy(null);
                EngineObject.Destroy(behaviour);
            });
        }

        public static string DetachedComponentsRaiseOrAnswerNull(Component detached)
        {
            return Run(() =>
            {
                Check(detached.gameObject == null, "no game object");
                Check(!detached.active, "not active");
                VaravException notAttached = Throws<VaravException>(() => { Transform t = detached.transform; });
                Check(notAttached.Message == "The component is not attached to any game object!", notAttached.Message);
                Throws<VaravException>(() => detached.GetComponent(typeof(Transform)));
                Throws<VaravException>(() => { Component r = detached.renderer; });
                Throws<VaravException>(() => detached.active = true);
                Throws<VaravException>(() => detached.SendMessage("OnPing"));
                VaravException tag = Throws<VaravException>(() => detached.CompareTag("Nope"));
                Check(tag.Message == "Tag: Nope is not defined!", "the tag is checked first");
                Throws<VaravException>(() => detached.CompareTag("Untagged"));
                // The managed forwarding members read the null game object.
                Throws<NullReferenceException>(() => detached.GetComponent("Transform"));
            });
        }

        public static string FindAndActivation()
        {
            return Run(() =>
            {
                GameObject lamp = new GameObject("Lamp");
                GameObject bulb = new GameObject("Bulb");
                bulb.transform.parent = lamp.transform;
                Check(GameObject.Find("Lamp") == lamp, "by name");
                Check(GameObject.Find("Lamp/Bulb") == bulb, "by path");
                Check(GameObject.Find("") == null && GameObject.Find("/") == null, "empty paths");

                lamp.SetActiveRecursively(false);
                Check(!lamp.activeSelf && !bulb.activeSelf, "both flags cleared");
                Check(GameObject.Find("Lamp") == null, "inactive not found");
                bulb.SetActive(true);
                Check(bulb.activeSelf && !bulb.activeInHierarchy && !bulb.active, "below an inactive parent");
                lamp.active = true;
                Check(bulb.activeInHierarchy && bulb.transform.active, "active with its parent");
            });
        }

        public static string SamplingAnimationNeedsAClip()
        {
            return Run(() =>
            {
                GameObject walker = new GameObject("Walker");
                NullReferenceException noClip = Throws<NullReferenceException>(() => walker.SampleAnimation(null, 0.5f));
                Check(noClip.Message == "", "empty message: " + noClip.Message);
                EngineObject.DestroyImmediate(walker);
                Throws<NullReferenceException>(() => walker.SampleAnimation(null, 0.5f));
            });
        }

        public static string PrimitivesOutsideTheShapesAreRefused()
        {
            return Run(() =>
            {
                int before = Native.CountLiveGameObjects();
                Check(GameObject.CreatePrimitive((PrimitiveType)6) == null, "type 6");
                Check(GameObject.CreatePrimitive((PrimitiveType)(-1)) == null, "type -1");
                Check(Native.CountLiveGameObjects() == before, "nothing created");
                GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
                Check(cube != null && cube.name == "Cube", "a cube");
                Check(cube.GetComponents(typeof(Component)).Length == 4, "transform, filter, collider, renderer");
                Check(cube.collider != null && cube.renderer != null, "collider and renderer");
            });
        }

        // What a scene file holds for an event: one stored call without argument.
        static void StoreCall(VaravEngine.Events.EventBase e, EngineObject target, string method)
        {
            var field = typeof(VaravEngine.Events.EventBase).GetField("m_PersistentCalls",
                System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance);
            var calls = (VaravEngine.Events.PersistentCallList)field.GetValue(e);
            calls.AddListener();
            calls.RegisterVoidPersistentListener(calls.Count - 1, target, method);
        }

        // A copy of a live hierarchy made from a script: the root is renamed, the child is not, and
        // the copied behaviour's references to the source's own child lead into the copy.
        public static string InstantiateCopiesAHierarchyWithItsScript()
        {
            return Run(() =>
            {
                GameObject lamp = new GameObject("Lamp");
                GameObject bulb = new GameObject("Bulb");
                bulb.transform.parent = lamp.transform;
                Holder holder = lamp.AddComponent<Holder>();
                holder.count = 3;
                holder.label = "warm";
                holder.child = bulb.transform;
                holder.childObject = bulb;
                Holder bulbHolder = bulb.AddComponent<Holder>();
                StoreCall(holder.onPing, bulbHolder, "Ping");

                GameObject copy = (GameObject)EngineObject.Instantiate(lamp);
                Check(copy != null && copy != lamp, "a new object");
                Check(copy.name == "Lamp(Clone)", "root name: " + copy.name);
                Check(copy.transform.parent == null, "a root");
                Check(copy.transform.childCount == 1, "one child");
                Transform copiedBulb = copy.transform.GetChild(0);
                Check(copiedBulb != bulb.transform && copiedBulb.name == "Bulb", "child name: " + copiedBulb.name);
                Holder copied = copy.GetComponent<Holder>();
                Check(copied != null && copied != holder, "a copied behaviour");
                Check(copied.count == 3 && copied.label == "warm", "field values");
                Check(copied.child == copiedBulb, "transform reference into the copy");
                Check(copied.childObject == copiedBulb.gameObject, "game object reference into the copy");
                Holder copiedBulbHolder = copiedBulb.GetComponent<Holder>();
                Check(copied.onPing.GetPersistentTarget(0) == copiedBulbHolder, "stored call's target in the copy");
                copied.onPing.Invoke();
                Check(copiedBulbHolder.pings == 1 && bulbHolder.pings == 0, "the copy's stored call runs once, on the copy");

                Vector3 where = new Vector3(1.0f, 2.0f, 3.0f);
                Quaternion turn = Quaternion.AngleAxis(90.0f, Vector3.Up);
                GameObject placed = (GameObject)EngineObject.Instantiate(lamp, where, turn);
                Check(placed.name == "Lamp(Clone)" && placed != copy, "second copy");
                Check(placed.transform.position == where, "position " + placed.transform.position);
                Check(placed.transform.rotation == turn, "rotation " + placed.transform.rotation);
                Check(placed.GetComponent<Holder>().child == placed.transform.GetChild(0), "second copy's reference");

                Check(lamp.name == "Lamp" && bulb.name == "Bulb", "source names");
                Check(lamp.transform.childCount == 1 && bulb.transform.parent == lamp.transform, "source hierarchy");
                Check(lamp.transform.position == Vector3.Zero && lamp.transform.rotation == Quaternion.Identity, "source placement");
                Check(holder.child == bulb.transform && holder.childObject == bulb && holder.count == 3, "source behaviour");
                Check(lamp.GetComponents(typeof(Component)).Length == 2, "source components");
                Check(holder.onPing.GetPersistentTarget(0) == bulbHolder, "source stored call");
            });
        }
    }
}
