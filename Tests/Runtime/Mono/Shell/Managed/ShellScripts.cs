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

        // The count is the new counter's: statics outlive the case that made the last one.
        void Awake()
        {
            Next = 0;
            InOrder = true;
        }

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

        // A managed banner over a native banner the test made (the test keeps it: no finaliser).
        static ADBannerView Wrap(IntPtr handle)
        {
            ADBannerView banner = (ADBannerView)System.Runtime.Serialization.FormatterServices.GetUninitializedObject(typeof(ADBannerView));
            GC.SuppressFinalize(banner);
            typeof(ADBannerView).GetField("m_BannerView", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance)
                .SetValue(banner, handle);
            return banner;
        }

        // "<position> <size>" in pixels, before and after moving the banner to (0, 100).
        public static string BannerPixels(IntPtr handle)
        {
            ADBannerView banner = Wrap(handle);
            string before = banner.position.x + "," + banner.position.y + " " + banner.size.x + "," + banner.size.y;
            banner.position = new Vector2(0f, 100f);
            return before + " " + banner.position.x + "," + banner.position.y + " " + banner.size.x + "," + banner.size.y;
        }
    }
}

// Scripts over the Game Center platform: each callback traces what it was handed.
namespace ShellScripts
{
    using System.Text;
    using VaravEngine.SocialPlatforms;
    using VaravEngine.SocialPlatforms.GameCenter;
    using VaravEngine.SocialPlatforms.Impl;

    public static class GameCenterCalls
    {
        static readonly object traceLock = new object();
        static readonly GameCenterPlatform platform = new GameCenterPlatform();
        static ILeaderboard board;

        static void Add(string entry) { lock (traceLock) Trace.Add(entry); }

        // The platform's state is static and outlives a case: every case starts from the platform
        // as the program found it (no local user, no callbacks, empty arrays).
        public static string ResetPlatform()
        {
            const System.Reflection.BindingFlags statics = System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static;
            foreach (System.Reflection.FieldInfo field in typeof(GameCenterPlatform).GetFields(statics))
                if (!field.FieldType.IsValueType)
                    field.SetValue(null, null);
            typeof(GameCenterPlatform).TypeInitializer.Invoke(null, null);
            board = null;
            return "";
        }

        public static string Unsupported()
        {
            platform.Authenticate(platform.localUser, ok => Add("auth " + ok));
            ILocalUser user = platform.localUser;
            return "'" + user.userName + "' " + user.authenticated + " " + (user.image != null ? "image" : "null");
        }
        public static void Authenticate() { platform.Authenticate(platform.localUser, ok => Add("auth " + ok)); }
        public static string UserName() { return platform.localUser.userName; }
        public static void LoadFriends()
        {
            platform.LoadFriends(platform.localUser, ok =>
            {
                int images = 0;
                foreach (IUserProfile friend in platform.localUser.friends)
                    if (friend.image != null)
                        images++;
                Add("friends " + ok + " " + platform.localUser.friends.Length + " " + images);
            });
        }
        public static string FirstFriends()
        {
            StringBuilder text = new StringBuilder();
            IUserProfile[] friends = platform.localUser.friends;
            for (int i = 0; i < friends.Length && i < 2; ++i)
                text.Append((i > 0 ? " " : "") + friends[i].userName + ":" + friends[i].id + ":" + friends[i].isFriend + ":" + (int)friends[i].state);
            return text.ToString();
        }
        public static void LoadUsers()
        {
            platform.LoadUsers(new string[] { "G:2", "G:1" }, users =>
            {
                string text = "users";
                foreach (IUserProfile user in users)
                    text += " " + user.userName + (user.image != null ? ":image" : ":none");
                Add(text);
            });
        }
        public static void LoadAchievements()
        {
            platform.LoadAchievements(achievements =>
            {
                string text = "achievements";
                foreach (IAchievement a in achievements)
                    text += " " + a.id + ":" + a.percentCompleted + ":" + a.completed + ":" + a.lastReportedDate.ToString("yyyy-MM-dd HH:mm:ss");
                Add(text);
            });
        }
        public static void Report50() { platform.ReportProgress("door", 50.0, ok => Add("progress " + ok)); }
        public static void ReportScore() { platform.ReportScore(1234, "laps", ok => Add("score " + ok)); }
        public static void ResetAll() { GameCenterPlatform.ResetAllAchievements(ok => Add("reset " + ok)); }
        public static void LoadDescriptions()
        {
            platform.LoadAchievementDescriptions(descriptions =>
            {
                string text = "descriptions " + descriptions.Length;
                foreach (IAchievementDescription d in descriptions)
                    text += " " + d.id + ":" + d.title + ":" + d.achievedDescription + ":" + d.unachievedDescription + ":" + d.hidden +
                            ":" + d.points + ":" + (d.image != null ? d.image.width + "x" + d.image.height : "none");
                Add(text);
            });
        }
        static string Scores(IScore[] scores)
        {
            string text = "";
            foreach (IScore s in scores)
                text += " " + s.rank + ":" + s.userID + ":" + s.value + ":" + s.formattedValue + ":" + s.leaderboardID + ":" +
                        s.date.ToString("yyyy-MM-dd");
            return text;
        }
        public static void LoadBoard(string filter)
        {
            board = platform.CreateLeaderboard();
            board.id = "laps";
            board.range = new Range(1, 2);
            if (filter.Length > 0)
                board.SetUserFilter(filter.Split(','));
            platform.LoadScores(board, ok => Add("board " + ok + " " + board.title + " " + board.maxRange + " [" + Scores(board.scores).Trim() +
                                                 "] local " + board.localUserScore.userID + ":" + board.localUserScore.value));
        }
        public static string BoardLoading() { return board.loading.ToString(); }
        public static void LoadCategory() { platform.LoadScores("laps", scores => Add("category [" + Scores(scores).Trim() + "]")); }
        public static void ShowAchievements() { platform.ShowAchievementsUI(); }
        public static void ShowBoard() { GameCenterPlatform.ShowLeaderboardUI("laps", TimeScope.Week); }
        public static void ShowDefaultBoard() { platform.ShowLeaderboardUI(); }
    }
}
