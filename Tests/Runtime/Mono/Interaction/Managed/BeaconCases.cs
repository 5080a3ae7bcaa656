using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Threading;
using VaravEngine;

namespace InteractionCases
{
    // The beacon components over the real plugin: the receiver object made as the floor plan makes
    // it, its controller's callbacks traced, and the advertising components placed in a scene.
    public static class BeaconCases
    {
        const BindingFlags Statics = BindingFlags.Static | BindingFlags.NonPublic | BindingFlags.Public;

        static string B(Beacon beacon)
        {
            return beacon.UUID + ":" + beacon.major + "." + beacon.minor + "." + (int)beacon.proximity + "." + beacon.RSSI + "." +
                   beacon.accuracy.ToString("0.######", CultureInfo.InvariantCulture);
        }

        static string List(List<Beacon> beacons)
        {
            List<string> entries = new List<string>();
            foreach (Beacon beacon in beacons)
                entries.Add(B(beacon));
            return "[" + string.Join(" ", entries.ToArray()) + "]";
        }

        static qorBeaconReceiverComponent receiver;

        // The receiver's statics and the shared object start empty in each case.
        public static string Reset()
        {
            foreach (string name in new[] { "instance", "BeaconsRanged", "BeaconFound", "BeaconLost" })
                typeof(iBeaconReceiver).GetField(name, Statics).SetValue(null, null);
            typeof(iBeacon).GetField("instance", Statics).SetValue(null, null);
            typeof(qorVaravUtility).GetField("sharedBeaconReceiver", Statics).SetValue(null, null);
            Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
            receiver = null;
            return null;
        }

        // The receiver object with every callback traced; "self" when the controller is the logic.
        public static string Receiver(string uuidAndRegion)
        {
            string[] parts = uuidAndRegion.Split(' ');
            receiver = qorVaravUtility.CreateSingleton(parts[0], parts[1]);
            qorIIBeaconReceiverController logic = receiver.Controller;
            Func<qorIIBeaconReceiverController, string> who = c => c == logic ? "self" : "other";
            logic.StartedHandler = c => Trace.Add("started:" + who(c));
            logic.StoppedHandler = c => Trace.Add("stopped:" + who(c));
            logic.FoundHandler = (c, b) => Trace.Add("found:" + who(c) + ":" + B(b));
            logic.LostHandler = (c, b) => Trace.Add("lost:" + who(c) + ":" + B(b));
            logic.RangedHandler = (c, list) => Trace.Add("ranged:" + who(c) + ":" + List(list));
            return receiver.gameObject.name;
        }

        public static string Known()
        {
            FieldInfo field = typeof(iBeaconReceiver).GetField("knownBeacons", BindingFlags.Instance | BindingFlags.NonPublic);
            return List((List<Beacon>)field.GetValue(receiver.GetComponent<iBeaconReceiver>()));
        }

        public static string Culture(string name)
        {
            Thread.CurrentThread.CurrentCulture = new CultureInfo(name);
            return (1.5).ToString();
        }

        public static string StartRanging()
        {
            receiver.Controller.StartRanging();
            return null;
        }

        public static string StopRanging()
        {
            receiver.Controller.StopRanging();
            return null;
        }

        public static string Enable(string on)
        {
            receiver.enabled = on == "true";
            return null;
        }

        public static string Destroy()
        {
            qorVaravUtility.DestroySingleton();
            return null;
        }

        // Before a receiver has registered, the scan has nothing to read.
        public static string ScanUnregistered()
        {
            try
            {
                iBeaconReceiver.StartScan();
                return "started";
            }
            catch (Exception e)
            {
                return e.GetType().Name;
            }
        }

        // A transmitter and the component that starts it, as a scene holds them.
        public static string Transmitter(string fields)
        {
            string[] parts = fields.Split(' ');
            GameObject placed = new GameObject("Transmitter");
            iBeacon beacon = placed.AddComponent<iBeacon>();
            beacon.UUID = parts[0];
            beacon.regionIdentifier = parts[1];
            beacon.major = int.Parse(parts[2], CultureInfo.InvariantCulture);
            beacon.minor = int.Parse(parts[3], CultureInfo.InvariantCulture);
            beacon.newUUID = true;
            placed.AddComponent<qorBeaconComponent>();
            return null;
        }

        public static string TransmitterUuid()
        {
            return FindTransmitter().UUID + " " + FindTransmitter().newUUID;
        }

        static iBeacon FindTransmitter()
        {
            return GameObject.Find("Transmitter").GetComponent<iBeacon>();
        }

        public static string Describe()
        {
            return new Beacon("A", 1, 7, BeaconProximity.Near, -63, 1.5).Describe();
        }

        static qorBeaconDemoGui demo;

        // The demonstration screen as a scene places it, beside the receiver.
        public static string AddDemoScreen()
        {
            demo = new GameObject("Beacon demo").AddComponent<qorBeaconDemoGui>();
            return null;
        }

        public static string RemoveDemoScreen()
        {
            VaravEngine.Object.Destroy(demo.gameObject);
            demo = null;
            return null;
        }

        static FieldInfo DemoScrollField()
        {
            return typeof(qorBeaconDemoGui).GetField("scrollPosition", BindingFlags.Instance | BindingFlags.NonPublic);
        }

        // Sets the screen's scroll position down by the units given; its next GUI pass keeps it
        // within the content's reach.
        public static string ScrollDemoTo(string y)
        {
            DemoScrollField().SetValue(demo, new Vector2(0f, float.Parse(y, CultureInfo.InvariantCulture)));
            return null;
        }

        public static string DemoScroll()
        {
            Vector2 position = (Vector2)DemoScrollField().GetValue(demo);
            return position.y.ToString("0.##", CultureInfo.InvariantCulture);
        }

        // How many handlers each of the receiver's events has.
        public static string Subscribers()
        {
            string text = "";
            foreach (string name in new[] { "BeaconFound", "BeaconLost", "BeaconsRanged" })
            {
                Delegate handlers = (Delegate)typeof(iBeaconReceiver).GetField(name, Statics).GetValue(null);
                text += (text.Length > 0 ? " " : "") + (handlers != null ? handlers.GetInvocationList().Length : 0);
            }
            return text;
        }
    }

    // Widths through a GUI-style text mesh.
    public static class MeasureCases
    {
        static TextMesh mesh;
        static qorTextMeshMeasurer measurer;

        static string N(float value)
        {
            return value.ToString("0.#####", CultureInfo.InvariantCulture);
        }

        static float Direct(string text)
        {
            string kept = mesh.text;
            mesh.text = text;
            float width = mesh.GetComponent<MeshRenderer>().bounds.Size.x;
            mesh.text = kept;
            return width;
        }

        // The cache's characters after construction, and the text the mesh shows.
        public static string Construct()
        {
            mesh = qorVaravUtility.CreateTextMesh("Measured");
            mesh.characterSize = 0.1f;
            mesh.text = "keep";
            measurer = new qorTextMeshMeasurer(mesh);
            FieldInfo field = typeof(qorTextMeshMeasurer).GetField("widths", BindingFlags.Instance | BindingFlags.NonPublic);
            List<char> cached = new List<char>(((Dictionary<char, float>)field.GetValue(measurer)).Keys);
            cached.Sort();
            return "cache [" + new string(cached.ToArray()) + "] text " + mesh.text;
        }

        public static string Widths()
        {
            float a = Direct("a"), b = Direct("b"), aSpaceA = Direct("a a");
            string sums = "a a " + (Math.Abs(measurer.TextWidth("a a") - aSpaceA) < 1e-5f) + " empty " + N(measurer.TextWidth("")) +
                          " text " + mesh.text + " positive " + (a > 0f && b > 0f && aSpaceA > 2f * a);
            // Twice the scale: a comes from the cache as measured, b is measured now, through the mesh.
            mesh.transform.localScale = new Vector3(2f, 2f, 2f);
            float ab = measurer.TextWidth("ab");
            float bb = measurer.TextWidth("b");
            return sums + " | ab " + (Math.Abs(ab - (a + 2f * b)) < 1e-4f) + " b cached " + (Math.Abs(bb - 2f * b) < 1e-4f) + " width " +
                   (Math.Abs(measurer.Width - measurer.TextWidth("keep")) < 1e-6f) + " height " + (Math.Abs(measurer.Height - mesh.GetComponent<MeshRenderer>().bounds.Size.y) < 1e-6f) +
                   " text " + mesh.text;
        }
    }
}
