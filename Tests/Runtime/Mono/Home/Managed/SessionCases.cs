using System.Globalization;
using qor.Zorva;
using VaravEngine;

namespace InteractionCases
{
    // A download as the driver reports it, with the values the status label reads.
    public class FakeDownload : TcpClientUqam.IDownloadConfiguration
    {
        public bool Complete;
        public float Fraction;
        public int StateCode;
        public string StatusText = "";

        public bool IsComplete { get { return Complete; } }
        public long Total { get { return 1000; } }
        public long Received { get { return (long)(Fraction * 1000f); } }
        public float Progress { get { return Fraction; } }
        public int State { get { return StateCode; } }
        public string Status { get { return StatusText; } }
        public string LocalPath { get { return ""; } }
        public string Digest { get { return ""; } }
        public string ExpectedDigest { get { return ""; } }
        public TcpClientUqam.IDownloadConfiguration Clone() { return (TcpClientUqam.IDownloadConfiguration)MemberwiseClone(); }
    }

    // The session component on an object of its own, its driver's events raised by the cases as
    // the driver raises them, and its status label read back.
    public static class SessionCases
    {
        static qorZorvaSession session;

        public static qorZorvaSession Session { get { return session; } }
        static DriverUqam Driver { get { return session.Controller.Driver; } }
        static qorIGui3dItem Item { get { return session.Controller.StatusLabel.GetItem(); } }

        public static void Forget()
        {
            session = null;
        }

        public static string Create()
        {
            session = new GameObject("Session").AddComponent<qorZorvaSession>();
            return Label();
        }

        // "colour | width height | text | name parent layer enabled"
        public static string Label()
        {
            qorIGui3dItem item = Item;
            Vector3 size = item.GetSize();
            return HomeRig.C(item.GetMaterialRenderer().GetColor()) + " | " + HomeRig.N(size.x) + " " + HomeRig.N(size.y) + " | " +
                   session.Controller.StatusLabel.GetTextRenderer().GetText() + " | " + item.GetGameObject().name + " " +
                   (item.GetTransform().parent == session.transform) + " " + item.GetLayer() + " " + item.IsEnabled();
        }

        // The label text's colour and its height against a tab name's, "r,g,b ratio".
        public static string TextLook()
        {
            qorIGui3dTextRenderer text = session.Controller.StatusLabel.GetTextRenderer();
            qorGui3dButtonWidget tab = qorGui3dFactory.CreateButton();
            float ratio = text.GetTextHeight() / tab.GetController().GetTextRenderer().GetTextHeight();
            Object.Destroy(tab.gameObject);
            Color c = text.GetTextColor();
            return HomeRig.N(c.r) + "," + HomeRig.N(c.g) + "," + HomeRig.N(c.b) + " " + HomeRig.N(ratio);
        }

        // The text as the label would show it: every absolute path down to its last part.
        public static string WithoutFolders(string text) { return qorZorvaSession.WithoutFolders(text); }

        // Black or white on the colour "r g b".
        public static string ReadableOn(string spec)
        {
            string[] f = spec.Split(' ');
            Color c = qorZorvaSession.ReadableOn(new Color(Rig.Number(f[0]), Rig.Number(f[1]), Rig.Number(f[2]), 1f));
            return HomeRig.N(c.r) + "," + HomeRig.N(c.g) + "," + HomeRig.N(c.b);
        }

        // The resident's words for a reason.
        public static string Words(string technical) { return qorZorvaResidentWords.For(technical); }

        // Turns the developers' lines on ("1") or off.
        public static string DebugLines(string on)
        {
            qorDebugLog.Enabled = on == "1";
            return null;
        }

        public static string Id()
        {
            return session.GetInstanceID().ToString(CultureInfo.InvariantCulture);
        }

        public static string Alpha()
        {
            return Item.GetMaterialRenderer().GetColor().a.ToString("0.#####", CultureInfo.InvariantCulture);
        }

        // The label's box on the screen in pixels: "left bottom right top".
        public static string ScreenBox()
        {
            Camera camera = qorGui3dFactory.GuiCamera.GetCamera();
            Bounds bounds = Item.GetBounds();
            Vector3 low = camera.WorldToScreenPoint(bounds.MinCorner);
            Vector3 high = camera.WorldToScreenPoint(bounds.MaxCorner);
            return HomeRig.N(low.x) + " " + HomeRig.N(low.y) + " " + HomeRig.N(high.x) + " " + HomeRig.N(high.y);
        }

        // "event [arguments]": the driver's event, raised through the chain the component joined.
        public static string Raise(string spec)
        {
            string[] f = spec.Split(new[] {' '}, 3);
            DriverUqam driver = Driver;
            switch (f[0])
            {
                case "connecting": driver.Connecting(driver); break;
                case "disconnected": driver.Disconnected(driver); break;
                case "state":
                    driver.StateChanged(driver, (TcpClient.EState)int.Parse(f[1], CultureInfo.InvariantCulture), f.Length > 2 ? f[2] : null);
                    break;
                case "download":
                {
                    // "fraction,complete,state[,status]": the status may hold spaces.
                    string[] d = spec.Substring(spec.IndexOf(' ') + 1).Split(new[] {','}, 4);
                    FakeDownload download = new FakeDownload();
                    download.Fraction = Rig.Number(d[0]);
                    download.Complete = d[1] == "1";
                    download.StateCode = int.Parse(d[2], CultureInfo.InvariantCulture);
                    if (d.Length > 3)
                        download.StatusText = d[3];
                    driver.DownloadProgress(driver, download);
                    break;
                }
                case "available": driver.ConfigurationAvailable(driver, "/nowhere/home.db", "anna"); break;
                case "ready": driver.ConfigurationReady(driver); break;
                case "connection":
                    driver.ConnectionChanged(driver, TcpClient.EType.Downstream, TcpClient.EState.ConnectionLost, "lost");
                    break;
                case "frame":
                {
                    WireFrame frame = new WireFrame();
                    frame.SetKind((int)EFrameKind.Answer);
                    frame.SetId(42);
                    frame.SetByte(1);
                    driver.FrameReceived(driver, frame);
                    break;
                }
            }
            return Label();
        }

        public static string Connect(string port)
        {
            Driver.Connect("127.0.0.1", ushort.Parse(port, CultureInfo.InvariantCulture), "anna", "pw");
            return null;
        }

        public static string Connected()
        {
            return (Driver.IsConnected && Driver.IsConfigurationReady).ToString();
        }

        public static string Disconnect()
        {
            if (session != null)
                session.Shutdown();
            return null;
        }
    }
}
