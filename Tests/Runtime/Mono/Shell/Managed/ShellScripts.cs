using System;
using System.Runtime.CompilerServices;
using VaravEngine;

namespace ShellScripts
{
    public static class Trace
    {
        public static string Text = "";
        public static void Add(string entry) { Text = Text.Length == 0 ? entry : Text + " " + entry; }
        public static string Take() { string text = Text; Text = ""; return text; }
    }

    // The test program's native side.
    public static class Native
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Queue(string objectName, string method, string message);
        // A thread the runtime does not know queues that many messages to "Worker"'s Count and logs one line.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void StartWorker(int count);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void JoinWorker();
    }

    public class Receiver : MonoBehaviour
    {
        void Hear(string text) { Trace.Add(gameObject.name + ":" + (text == null ? "null" : "'" + text + "'")); }
        void Ping() { Trace.Add(gameObject.name + ":Ping"); }

        // A message sent while messages are delivered.
        void Echo(string text)
        {
            Trace.Add("echo:" + text);
            if (text == "first")
                Native.Queue(gameObject.name, "Echo", "again");
        }

        // How deep the arrays go, and what the innermost holds.
        void Nest(object value)
        {
            int depth = 0;
            while (value is object[])
            {
                object[] array = (object[])value;
                depth++;
                value = array.Length > 0 ? array[0] : "empty";
            }
            Trace.Add("depth " + depth + " " + (value == null ? "null" : value.ToString()));
        }

        // Waits inside the delivery for a thread that sends messages.
        void SendFromWorkerAndWait(string count)
        {
            Native.StartWorker(int.Parse(count));
            Native.JoinWorker();
            Trace.Add("joined");
        }
    }

    public class Counter : MonoBehaviour
    {
        public static int Next;
        public static bool InOrder = true;

        void Count(string text)
        {
            if (int.Parse(text) != Next)
                InOrder = false;
            Next++;
        }

        public static string Report() { return Next + (InOrder ? " in order" : " out of order"); }
    }

    public class LogListener : MonoBehaviour
    {
        // Threaded: a line of a thread the runtime does not know waits for the frame's queued-message stage.
        void Awake() { Application.RegisterLogCallbackThreaded(OnLog); }
        void OnDestroy() { Application.RegisterLogCallback(null); }
        void OnLog(string condition, string stackTrace, LogType type)
        {
            if (condition.StartsWith("worker"))
                Trace.Add("log:" + condition);
        }
    }
}

namespace ShellScripts
{
    // The program's "__Internal" entry points, as scripts and plugins import them.
    public static class Imports
    {
        [System.Runtime.InteropServices.DllImport("__Internal")] static extern System.IntPtr VaravNSObject_RetainObject(System.IntPtr o);
        [System.Runtime.InteropServices.DllImport("__Internal")] static extern void VaravNSObject_ReleaseObject(System.IntPtr o);
        [System.Runtime.InteropServices.DllImport("__Internal")] static extern System.IntPtr VaravNSError_Code(System.IntPtr e);
        [System.Runtime.InteropServices.DllImport("__Internal")] static extern System.IntPtr VaravNSError_Description(System.IntPtr e);
        [System.Runtime.InteropServices.DllImport("__Internal")] static extern System.IntPtr VaravNSError_Reason(System.IntPtr e);
        [System.Runtime.InteropServices.DllImport("__Internal")] static extern System.IntPtr VaravNSNotification_Name(System.IntPtr n);
        [System.Runtime.InteropServices.DllImport("__Internal")] static extern void InitBeaconServer(string uuid, string region, bool logging, int major, int minor);
        [System.Runtime.InteropServices.DllImport("__Internal")] static extern void Transmit(bool on);
        [System.Runtime.InteropServices.DllImport("__Internal")] static extern void InitReceiver(string uuid, string region, bool log);
        [System.Runtime.InteropServices.DllImport("__Internal")] static extern void StopIOSScan();
        [System.Runtime.InteropServices.DllImport("__Internal")] static extern void InitPlayerStatics();

        // "" when all ten bind and the engine's own function does not; else what went wrong.
        public static string Bind()
        {
            System.IntPtr none = System.IntPtr.Zero;
            try
            {
                if (VaravNSObject_RetainObject(none) != none) return "retain";
                VaravNSObject_ReleaseObject(none);
                if (VaravNSError_Code(none) != none) return "code";
                if (VaravNSError_Description(none) != none) return "description";
                if (VaravNSError_Reason(none) != none) return "reason";
                if (VaravNSNotification_Name(none) != none) return "name";
                InitBeaconServer("", "", false, 0, 0);
                Transmit(false);
                InitReceiver("", "", false);
                StopIOSScan();
            }
            catch (System.Exception e)
            {
                return "ten: " + e.GetType().Name + " " + e.Message;
            }
            try
            {
                InitPlayerStatics();
                return "InitPlayerStatics bound";
            }
            catch (System.EntryPointNotFoundException)
            {
                return "";
            }
        }
    }
}

namespace ShellScripts
{
    // The send-message benchmark's receiver: it only counts.
    public class Sink : MonoBehaviour
    {
        public static int Received;
        public static Sink Instance;
        void Awake() { Instance = this; }
        void Take(string text) { Received++; }
    }

    // The receiver's method reached from C# as a delegate and through reflection, with the same texts.
    public static class SinkBaseline
    {
        static string[] texts;
        static object[][] arguments;
        static System.Action<string> direct;
        static System.Reflection.MethodInfo method;

        public static void Prepare(int count)
        {
            texts = new string[count];
            arguments = new object[count][];
            for (int i = 0; i < count; i++)
            {
                texts[i] = i.ToString();
                arguments[i] = new object[] { texts[i] };
            }
            method = typeof(Sink).GetMethod("Take", System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic);
            direct = (System.Action<string>)System.Delegate.CreateDelegate(typeof(System.Action<string>), Sink.Instance, method);
        }

        public static void ByDelegate()
        {
            for (int i = 0; i < texts.Length; i++)
                direct(texts[i]);
        }

        public static void ByInvoke()
        {
            for (int i = 0; i < arguments.Length; i++)
                method.Invoke(Sink.Instance, arguments[i]);
        }
    }
}

namespace ShellScripts
{
    // Subscribes to the engine's display and advertisement events and traces them.
    public static class PlatformEvents
    {
        static bool subscribed;

        public static void Subscribe()
        {
            if (subscribed)
                return;
            subscribed = true;
            Display.displaysUpdated += () => Trace.Add("displays");
            ADBannerView.BannerWasClicked += () => Trace.Add("clicked");
            ADBannerView.BannerWasLoaded += () => Trace.Add("loaded");
            ADInterstitialAd.InterstitialWasLoaded += () => Trace.Add("interstitial");
        }
    }

    // The advertising calls as a script makes them; each answers a text of what it saw.
    public static class Ads
    {
        public static string Interstitial()
        {
            ADInterstitialAd ad = new ADInterstitialAd(true);
            ad.Show();
            ad.ReloadAd();
            return ADInterstitialAd.isAvailable + " " + ad.loaded;
        }

        public static string BannerTypes()
        {
            return ADBannerView.IsAvailable(0) + " " + ADBannerView.IsAvailable(1) + " " + ADBannerView.IsAvailable(2);
        }

        public static string DisplayHandle()
        {
            return Display.main.renderingWidth + "x" + Display.main.renderingHeight;
        }
    }
}

// The Game Center platform's methods that the shell calls by name, standing in for the managed
// platform class until the engine assembly has it: each traces what it was handed.
namespace VaravEngine.SocialPlatforms.GameCenter
{
    using System.Runtime.InteropServices;
    using ShellScripts;

    [StructLayout(LayoutKind.Sequential)]
    public struct GcUserProfileData
    {
        public string userName;
        public string userID;
        public int isFriend;
        public Texture2D image;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcAchievementData
    {
        public string m_Identifier;
        public double m_PercentCompleted;
        public int m_Completed;
        public int m_Hidden;
        public int m_LastReportedDate;
    }

    public static class GameCenterPlatform
    {
        static readonly object traceLock = new object();
        public static int imagesSet;

        static void Add(string entry) { lock (traceLock) Trace.Add(entry); }

        static void AuthenticateCallbackWrapper(int success) { Add("auth " + success); }
        static void FriendsCallbackWrapper(int success) { Add("friends-callback " + success); }
        static void ClearFriends(int count) { Add("clear-friends " + count); }
        static void ClearUsers(int count) { Add("clear-users " + count); }
        static void SetFriends(GcUserProfileData data, int index) { Add("friend " + index + " " + data.userName + " " + data.userID + " " + data.isFriend); }
        static void SetUser(GcUserProfileData data, int index) { Add("user " + index + " " + data.userName); }
        static void SetFriendImage(Texture2D image, int index) { imagesSet++; }
        static void SetUserImage(Texture2D image, int index) { Add("user-image " + index + (image != null ? " set" : " null")); }
        static void TriggerFriendsCallbackWrapper(int value) { Add("friends-done " + value); }
        static void TriggerUsersCallbackWrapper() { Add("users-done"); }
        static void ProgressCallbackWrapper(int success) { Add("progress " + success); }
        static void AchievementCallbackWrapper(GcAchievementData[] achievements)
        {
            string text = "achievements";
            foreach (GcAchievementData a in achievements)
                text += " " + a.m_Identifier + ":" + a.m_PercentCompleted + ":" + a.m_Completed;
            Add(text);
        }
        static void Numbered(int n) { Add("result " + n); }
        static void ScoreCallbackWrapper(int success) { Add("score " + success); }
        static void TriggerResetAchievementCallback(int success) { Add("reset " + success); }

        public static string TakeImages() { int n = imagesSet; imagesSet = 0; return n.ToString(); }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Internal_Authenticate();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string Internal_UserName();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool Internal_Authenticated();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Texture2D Internal_UserImage();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Internal_LoadFriends();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Internal_LoadUsers(string[] userIds);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Internal_LoadAchievements();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Internal_ReportProgress(string id, double progress);
    }
}

namespace ShellScripts
{
    using VaravEngine.SocialPlatforms.GameCenter;

    public static class GameCenterCalls
    {
        public static string Unsupported()
        {
            GameCenterPlatform.Internal_Authenticate();
            Texture2D image = GameCenterPlatform.Internal_UserImage();
            return "'" + GameCenterPlatform.Internal_UserName() + "' " + GameCenterPlatform.Internal_Authenticated() + " " + (image != null ? "image" : "null");
        }
        public static void Authenticate() { GameCenterPlatform.Internal_Authenticate(); }
        public static void LoadFriends() { GameCenterPlatform.Internal_LoadFriends(); }
        public static void LoadUsers() { GameCenterPlatform.Internal_LoadUsers(new string[] { "G:2", "G:1" }); }
        public static void LoadAchievements() { GameCenterPlatform.Internal_LoadAchievements(); }
        public static void Report50() { GameCenterPlatform.Internal_ReportProgress("door", 50.0); }
        public static string TakeImages() { return GameCenterPlatform.TakeImages(); }
    }
}
