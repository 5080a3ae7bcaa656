using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using qor.Zorva;
using VaravEngine;

namespace InteractionCases
{
    // The home component on its application root and the bootstrap of the first scene: the login
    // panel read back, the stored profiles read from the database, the session's connection attempt,
    // and the driver's, panel's and plan's events raised through the chains the home joined.
    public static class HomeCases
    {
        static qorZorvaHome home;
        static qorBootstrap bootstrap;
        // The stored profiles at the moment each connection attempt began.
        static readonly List<int> storedAtConnect = new List<int>();

        static qorZorvaHomeController Controller { get { return home.Controller; } }
        static qorIGui3dLoginController Panel { get { return Controller.LoginPanel; } }
        static DriverUqam Driver { get { return Controller.SessionController.Driver; } }

        static void Watch()
        {
            storedAtConnect.Clear();
            Driver.Connecting += driver => storedAtConnect.Add(qorLocalDatabase.LoadServerProfiles().Count);
        }

        public static string Create()
        {
            home = new GameObject("AppRoot").AddComponent<qorZorvaHome>();
            Watch();
            return PanelText();
        }

        // "name,address,user,password": stored as the home stores it, before the home is there.
        public static string Store(string spec)
        {
            string[] f = spec.Split(',');
            qorServerProfileRecord record = new qorServerProfileRecord();
            record.Name = f[0];
            record.Address = f[1];
            record.User = f[2];
            record.Password = f[3];
            record.Selected = 1;
            qorLocalDatabase.SaveServerProfile(record);
            return null;
        }

        // "index | name,address,user,password" of the panel; the index is the profile count on the empty form.
        public static string PanelText()
        {
            string name, address, user, password;
            Panel.GetFields(out name, out address, out user, out password);
            return Panel.GetCurrentIndex().ToString(CultureInfo.InvariantCulture) + " | " + name + "," + address + "," + user + "," +
                   password;
        }

        // What the panel says under its fields of the address: "" when nothing.
        public static string Refusal()
        {
            return Panel.GetRefusal();
        }

        // Where the form's refusal stands: "under the address | the rows below clear of it | the
        // password above the actions", each True or False.
        public static string RefusalPlace()
        {
            qorIGui3dItem address = Panel.GetAddressField().GetItem();
            qorIGui3dItem user = Panel.GetUserField().GetItem();
            qorIGui3dItem password = Panel.GetPasswordField().GetItem();
            qorIGui3dItem connect = Panel.GetConnectButton().GetItem();
            GameObject said = GameObject.Find("LoginRefusal");
            if (said == null || said.renderer == null)
                return "none";
            Bounds drawn = said.renderer.bounds;
            float top = drawn.Center.y + drawn.Size.y / 2f, bottom = drawn.Center.y - drawn.Size.y / 2f;
            float left = drawn.Center.x - drawn.Size.x / 2f, right = drawn.Center.x + drawn.Size.x / 2f;
            const float slack = 1e-3f;
            bool under = top <= Bottom(address) + slack && top >= Bottom(address) - 0.03f && left >= address.GetTransform().position.x - slack &&
                         right <= address.GetTransform().position.x + Width(address) + slack;
            bool clear = Panel.GetRefusal().Length == 0 || user.GetTransform().position.y <= bottom + slack;
            bool above = Bottom(password) >= connect.GetTransform().position.y - slack && Bottom(connect) < connect.GetTransform().position.y;
            return under + " | " + clear + " | " + above;
        }

        // The row of the user field: its top, to see it move for a refusal and back.
        public static string UserTop()
        {
            return HomeRig.N(Panel.GetUserField().GetItem().GetTransform().position.y);
        }

        static float Bottom(qorIGui3dItem part)
        {
            return part.GetTransform().position.y - part.GetSize().y * part.GetTransform().lossyScale.y;
        }

        static float Width(qorIGui3dItem part)
        {
            return part.GetSize().x * part.GetTransform().lossyScale.x;
        }

        // "text": typed into the address field, as the keyboard leaves it.
        public static string TypeAddress(string text)
        {
            return Type(Panel.GetAddressField(), text);
        }

        // "text": typed into the user field.
        public static string TypeUser(string text)
        {
            return Type(Panel.GetUserField(), text);
        }

        static string Type(qorIGui3dTextController field, string text)
        {
            field.GetTextRenderer().SetText(text);
            qorGui3dTextHandler changed = field.GetOnTextChanged();
            if (changed != null)
                changed(field);
            return null;
        }

        // The stored profiles in the order they load: "name,address,user,password;...".
        public static string Profiles()
        {
            List<string> parts = new List<string>();
            foreach (qorServerProfileRecord p in qorLocalDatabase.LoadServerProfiles())
                parts.Add(p.Name + "," + p.Address + "," + p.User + "," + p.Password + "," + p.Selected);
            return string.Join(";", parts.ToArray());
        }

        // The session's last connection attempt: "host port user | profiles stored when each attempt began".
        public static string Attempt()
        {
            TcpClientUqam client = Driver.SessionClient;
            return client.Upstream.Host + " " + client.Upstream.Port.ToString(CultureInfo.InvariantCulture) + " " + client.UserName +
                   " | " + Attempts();
        }

        // The profiles stored when each connection attempt began: "" while none began.
        public static string Attempts()
        {
            List<string> counts = new List<string>();
            foreach (int count in storedAtConnect)
                counts.Add(count.ToString(CultureInfo.InvariantCulture));
            return string.Join(" ", counts.ToArray());
        }

        // "event [arguments]": what the panel raises, through the chains the home joined.
        public static string Raise(string spec)
        {
            string[] f = spec.Split(new[] {' '}, 2);
            string[] a = f.Length > 1 ? f[1].Split(',') : new string[0];
            qorIGui3dLoginController panel = Panel;
            switch (f[0])
            {
                case "connect": panel.OnConnect(panel); break;
                case "disconnect": panel.OnDisconnect(panel); break;
                case "added": panel.OnProfileAdded(panel, a[0], a[1], a[2], a[3]); break;
                case "removed": panel.OnProfileRemoved(panel, a[0], "", "", ""); break;
                case "changed": panel.OnProfileChanged(panel, a[0], a[1], a[2], a[3], a[4]); break;
                // "available user[,path]": the configuration at the path, else one that is nowhere.
                case "available": Driver.ConfigurationAvailable(Driver, a.Length > 1 ? a[1] : "/nowhere/" + a[0] + ".config.db", a[0]); break;
                case "ready": Driver.ConfigurationReady(Driver); break;
                case "frame":
                {
                    WireFrame frame = new WireFrame();
                    frame.SetKind((int)EFrameKind.Answer);
                    frame.SetId(42);
                    frame.SetByte(1);
                    Driver.FrameReceived(Driver, frame);
                    break;
                }
                case "planready": PlanController.PlanReady(PlanController); break;
                case "planbutton": PlanController.PlanButtonPressed(PlanController); break;
                case "shadetap": qorGui3dFactory.CloseOverlay(null); break;
            }
            return null;
        }

        static qorIZorvaScenePlantController PlanController { get { return Controller.FloorPlan.Controller; } }

        // The plan objects under the home, by name, and the one the home holds: "names | held".
        public static string Plans()
        {
            List<string> names = new List<string>();
            Transform root = home.transform;
            for (int i = 0; i < root.childCount; ++i)
            {
                GameObject child = root.GetChild(i).gameObject;
                if (child.GetComponent<qorZorvaFloorPlan>() != null)
                    names.Add(child.name);
            }
            qorZorvaFloorPlan held = Controller.FloorPlan;
            return string.Join(" ", names.ToArray()) + " | " + (held != null ? held.gameObject.name : "none");
        }

        // "panel shown, shade shown".
        public static string Shown()
        {
            GameObject shade = FindNamed(qorGui3dFactory.GuiRoot, "ModalShade");
            return Panel.GetItem().IsActive() + " " + (shade != null && shade.activeSelf);
        }

        static GameObject FindNamed(GameObject root, string name)
        {
            if (root == null)
                return null;
            if (root.name == name)
                return root;
            Transform t = root.transform;
            for (int i = 0; i < t.childCount; ++i)
            {
                GameObject found = FindNamed(t.GetChild(i).gameObject, name);
                if (found != null)
                    return found;
            }
            return null;
        }

        // What the home put under its root: "panel parent, session parent".
        public static string Children()
        {
            return Panel.GetItem().GetGameObject().name + " " + (Panel.GetItem().GetTransform().parent == home.transform) + " " +
                   Controller.SessionController.StatusLabel.GetItem().GetTransform().parent.gameObject.name + " " +
                   (((qorZorvaSessionController)Controller.SessionController) != null);
        }

        public static string Destroy()
        {
            if (home != null)
                Object.Destroy(home.gameObject);
            home = null;
            return null;
        }

        // ---- the bootstrap --------------------------------------------------------------------

        // Takes away the GUI root the rig built, so that the bootstrap builds the only one.
        public static string Unbuild()
        {
            if (qorGui3dFactory.GuiRoot != null)
                Object.Destroy(qorGui3dFactory.GuiRoot);
            GameObject root = GameObject.Find("Root");
            if (root != null)
                Object.Destroy(root);
            return null;
        }

        public static string ResetFactory()
        {
            typeof(qorGui3dFactory).TypeInitializer.Invoke(null, null);
            // The text fields' shared caret went with the old GUI.
            foreach (string name in new[] {"caret", "focused"})
                typeof(qorGui3dTextLogic).GetField(name, BindingFlags.NonPublic | BindingFlags.Static).SetValue(null, null);
            qorLocalDatabase.DatabasePath = null;
            return null;
        }

        // "folder": the persistent folder the bootstrap sees.
        public static string DataFolder(string folder)
        {
            qorUtility.PersistentDataPathSource = () => folder;
            return null;
        }

        public static string Boot()
        {
            storedAtConnect.Clear();
            bootstrap = new GameObject("Scene").AddComponent<qorBootstrap>();
            return null;
        }

        // "database path | GUI root | application roots | controller".
        public static string Booted()
        {
            int roots = 0;
            foreach (qorZorvaHome h in Object.FindObjectsOfType<qorZorvaHome>())
            {
                roots++;
                home = h;
            }
            return qorLocalDatabase.DatabasePath + " | " + (GameObject.Find(qorBootstrap.GuiRootName) != null) + " | " +
                   roots.ToString(CultureInfo.InvariantCulture) + " | " + (bootstrap.AppRootController != null) + " " +
                   (home != null && bootstrap.AppRootController == (qorIZorvaHomeController)home.Controller);
        }

        public static string EndBoot()
        {
            if (bootstrap != null)
                Object.Destroy(bootstrap.gameObject);
            bootstrap = null;
            return Destroy();
        }

        static int logCount;

        // Counts the log calls from now on, still passing them to the rig.
        public static string CountLogs()
        {
            logCount = 0;
            System.Action<object> previous = qorUtility.LogSink;
            qorUtility.LogSink = message =>
            {
                System.Threading.Interlocked.Increment(ref logCount);
                previous(message);
            };
            return null;
        }

        public static string LogCount()
        {
            return logCount.ToString(CultureInfo.InvariantCulture);
        }

        public static string Exists(string path)
        {
            return File.Exists(path).ToString();
        }

        public static string Disconnect()
        {
            if (home != null && home.Controller != null)
                Driver.Disconnect();
            return null;
        }
    }
}
