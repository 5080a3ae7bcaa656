using System;
using System.Reflection;
using System.Text;
using VaravEngine;
using VaravEngine.SocialPlatforms;
using VaravEngine.SocialPlatforms.GameCenter;
using VaravEngine.SocialPlatforms.Impl;

namespace ShellScripts
{
    // The social front, the data classes and the in-memory platform, as a script uses them.
    public static class SocialCalls
    {
        const BindingFlags PlatformStatics = BindingFlags.NonPublic | BindingFlags.Static;
        const BindingFlags Members = BindingFlags.NonPublic | BindingFlags.Instance;
        // The board of the local platform's sample data.
        const string SampleBoard = "energy-saved";

        static string Ranked(IScore[] scores)
        {
            StringBuilder text = new StringBuilder();
            foreach (IScore s in scores)
                text.Append((text.Length > 0 ? " " : "") + s.rank + ":" + s.value + ":" + s.userID);
            return text.ToString();
        }

        static LocalSocialPlatform AuthenticatedLocal()
        {
            LocalSocialPlatform local = new LocalSocialPlatform();
            ActiveSocialPlatform.Instance = local;
            SocialApi.localUser.Authenticate(ok => Trace.Add("auth " + ok));
            return local;
        }

        public static string FrontChoosesGameCenterThenForwards()
        {
            ActiveSocialPlatform.Instance = null;
            ISocialPlatform first = SocialApi.Active;
            string text = first.GetType().FullName + " " + ReferenceEquals(first, SocialApi.Active) + " " +
                          ReferenceEquals(first, ActiveSocialPlatform.Instance);
            LocalSocialPlatform local = new LocalSocialPlatform();
            ActiveSocialPlatform.Instance = local;
            text += " | " + SocialApi.Active.GetType().Name + " " + ReferenceEquals(local.localUser, SocialApi.localUser);
            SocialApi.localUser.Authenticate(ok => text += " auth " + ok);
            text += " " + SocialApi.localUser.authenticated;
            SocialApi.ReportScore(5, "no-such-board", ok => text += " score " + ok);
            ActiveSocialPlatform.Instance = null;
            return text;
        }

        public static string Defaults()
        {
            Leaderboard board = new Leaderboard();
            UserProfile profile = new UserProfile("Ana", "a-1", false);
            Achievement achievement = new Achievement("lamp-on", 20.0);
            return board.range.from + ".." + board.range.count + " " + (int)board.userScope + " " + (int)board.timeScope + " " +
                   ((string[])typeof(Leaderboard).GetField("m_UserIDs", Members).GetValue(board)).Length + " " + board.scores.Length + " " + board.localUserScore.value + " | " +
                   profile.image.width + "x" + profile.image.height + " " + (int)profile.state + " | " +
                   (achievement.lastReportedDate == DateTime.MinValue);
        }

        public static string Texts()
        {
            Score score = new Score("energy", 77, "u-9", new DateTime(2026, 3, 4), "77 kWh", 3);
            Leaderboard board = new Leaderboard();
            board.id = "energy";
            typeof(Leaderboard).GetField("m_Scores", Members).SetValue(board, new IScore[] { score });
            return score + "\n" + board + "\n" + new UserProfile("Ana", "a-1", true) + "\n" +
                   new Achievement("lamp-on", 20.0) + "\n" +
                   new AchievementDescription("lamp-on", "Lights on", null, "done", "to do", false, 10);
        }

        // Reports through the front, then loads the board by id and as an object.
        public static string LocalScoresAreRanked()
        {
            AuthenticatedLocal();
            SocialApi.ReportScore(100, SampleBoard, ok => Trace.Add("report " + ok));
            SocialApi.ReportScore(7, "no-such-board", ok => Trace.Add("report " + ok));
            SocialApi.LoadScores(SampleBoard, scores => Trace.Add("[" + Ranked(scores) + "]"));
            ILeaderboard board = SocialApi.CreateLeaderboard();
            board.id = SampleBoard;
            board.LoadScores(ok => Trace.Add("board " + ok + " " + board.title + " " + board.maxRange + " " + board.loading + " local " +
                                             board.localUserScore.value + ":" + board.localUserScore.rank + ":" +
                                             board.localUserScore.formattedValue));
            SocialApi.LoadScores("no-such-board", scores => Trace.Add("missing " + scores.Length));
            ActiveSocialPlatform.Instance = null;
            return Trace.Take();
        }

        public static string LocalRequests()
        {
            LocalSocialPlatform local = AuthenticatedLocal();
            local.LoadFriends(local.localUser, ok => Trace.Add("friends " + ok + " " + local.localUser.friends.Length));
            local.LoadUsers(new[] { "user-2", "friend-1", "nobody" }, users =>
            {
                string text = "users";
                foreach (IUserProfile user in users)
                    text += " " + user.id + ":" + (int)user.state;
                Trace.Add(text);
            });
            local.ReportProgress("lamp-on", 40.0, ok => Trace.Add("progress " + ok));
            local.ReportProgress("lamp-on", 100.0, ok => Trace.Add("progress " + ok));
            local.ReportProgress("nothing", 10.0, ok => Trace.Add("progress " + ok));
            local.LoadAchievements(list =>
            {
                string text = "achievements";
                foreach (IAchievement a in list)
                    text += " " + a.id + ":" + a.percentCompleted + ":" + a.completed;
                Trace.Add(text);
            });
            local.LoadAchievementDescriptions(list => Trace.Add("descriptions " + list.Length));
            ActiveSocialPlatform.Instance = null;
            return Trace.Take();
        }

        public static string Unauthenticated()
        {
            LocalSocialPlatform local = new LocalSocialPlatform();
            local.LoadFriends(local.localUser, ok => Trace.Add("friends"));
            local.LoadScores("energy-saved", scores => Trace.Add("scores"));
            local.ReportScore(1, "energy-saved", ok => Trace.Add("report"));
            local.LoadAchievements(list => Trace.Add("achievements"));
            string loading = local.GetLoading(new Leaderboard()).ToString();
            return loading + " [" + Trace.Take() + "]";
        }

        // The local platform answers from the board, not through whichever platform is active.
        public static string LoadingFromTheBoard()
        {
            LocalSocialPlatform local = new LocalSocialPlatform();
            local.Authenticate(local.localUser, null);
            ActiveSocialPlatform.Instance = null;
            string answer = local.GetLoading(new Leaderboard()).ToString();
            return answer + " " + (typeof(ActiveSocialPlatform).GetField("s_Active", PlatformStatics).GetValue(null) == null);
        }

        public static Texture2D DummyImage()
        {
            LocalSocialPlatform local = new LocalSocialPlatform();
            local.Authenticate(local.localUser, null);
            return local.localUser.image;
        }

        public static string Records()
        {
            GcScoreData score = new GcScoreData();
            score.m_Category = "energy";
            score.m_ValueLow = -1;
            score.m_ValueHigh = 0;
            GcAchievementData achievement = new GcAchievementData();
            achievement.m_Identifier = "lamp-on";
            achievement.m_LastReportedDate = 86400;
            return score.ToScore().value + " " + achievement.ToAchievement().lastReportedDate.ToString("yyyy-MM-dd HH:mm:ss");
        }

        static readonly GameCenterPlatform gameCenter = new GameCenterPlatform();
        static ILeaderboard threadedBoard;
        static readonly object traceLock = new object();
        static void Add(string entry) { lock (traceLock) Trace.Add(entry); }

        // Each delegate says whether it runs on the thread that made the request (the main one).
        public static void LoadOnWorkers()
        {
            int main = System.Threading.Thread.CurrentThread.ManagedThreadId;
            Func<string> onMain = () => (System.Threading.Thread.CurrentThread.ManagedThreadId == main).ToString();
            gameCenter.LoadAchievements(list => Add("achievements " + onMain() + " " + list.Length));
            gameCenter.LoadScores("laps", scores => Add("scores " + onMain() + " " + scores.Length));
            threadedBoard = gameCenter.CreateLeaderboard();
            threadedBoard.id = "laps";
            gameCenter.LoadScores(threadedBoard, ok => Add("board " + onMain() + " " + ok + " " + threadedBoard.scores.Length));
        }
        public static string ThreadedBoardScores() { return threadedBoard.scores.Length + " " + threadedBoard.title; }

        // Two boards made for one object: the loading state is the first one's.
        public static string LoadingOfTwoBoards()
        {
            ILeaderboard board = gameCenter.CreateLeaderboard();
            board.id = "laps";
            gameCenter.LoadScores(board, ok => Add("first " + ok));
            gameCenter.LoadScores(board, ok => Add("second " + ok));
            threadedBoard = board;
            return board.loading.ToString();
        }
        public static string ThreadedBoardLoading() { return threadedBoard.loading.ToString(); }

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        static WeakReference[] StartAndDropBoards()
        {
            for (int i = 0; i < 4; ++i)
            {
                ILeaderboard board = gameCenter.CreateLeaderboard();
                board.id = "laps";
                gameCenter.LoadScores(board, null);
            }
            System.Collections.IList boards =
                (System.Collections.IList)typeof(GameCenterPlatform).GetField("m_GcBoards", PlatformStatics).GetValue(null);
            // Half are disposed by hand first: their finaliser then finds the handle gone.
            for (int i = 0; i < boards.Count; i += 2)
                ((GcLeaderboard)boards[i]).Dispose();
            WeakReference[] dropped = new WeakReference[boards.Count];
            for (int i = 0; i < boards.Count; ++i)
                dropped[i] = new WeakReference(boards[i]);
            boards.Clear();
            return dropped;
        }

        // Boards whose requests are still running are dropped and finalised.
        public static string DropBoardsWhileLoading()
        {
            WeakReference[] dropped = StartAndDropBoards();
            GC.Collect();
            GC.WaitForPendingFinalizers();
            int alive = 0;
            foreach (WeakReference board in dropped)
                if (board.IsAlive)
                    alive++;
            return dropped.Length + " dropped, " + alive + " alive";
        }

        static object Invoke(string method, params object[] args)
        {
            return typeof(GameCenterPlatform).GetMethod(method, PlatformStatics).Invoke(null, args);
        }

        public static string FriendsArray()
        {
            FieldInfo field = typeof(GameCenterPlatform).GetField("s_friends", PlatformStatics);
            Invoke("ClearFriends", 3);
            object first = field.GetValue(null);
            Invoke("ClearFriends", 3);
            object second = field.GetValue(null);
            UserProfile[] friends = (UserProfile[])second;
            friends[2] = new UserProfile("Ana", "a-1", true);
            Texture2D before = friends[2].image;
            Invoke("SetFriendImage", new Texture2D(4, 4), 3);
            return friends.Length + " " + ReferenceEquals(first, second) + " " + ReferenceEquals(before, friends[2].image);
        }
    }
}
