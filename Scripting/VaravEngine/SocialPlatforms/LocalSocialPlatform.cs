using System;
using System.Collections.Generic;
using VaravEngine.SocialPlatforms.Impl;

namespace VaravEngine.SocialPlatforms
{
    // Everything in memory and answered at once: for trying a game's social code without a service.
    public class LocalSocialPlatform : ISocialPlatform
    {
        LocalUser m_LocalUser;
        List<UserProfile> m_Friends = new List<UserProfile>();
        List<UserProfile> m_Users = new List<UserProfile>();
        List<AchievementDescription> m_AchievementDescriptions = new List<AchievementDescription>();
        List<Achievement> m_Achievements = new List<Achievement>();
        List<Leaderboard> m_Leaderboards = new List<Leaderboard>();
        Texture2D m_DefaultTexture;

        // The sample board, and what follows a number in a score's formatted value.
        internal const string SampleBoardID = "energy-saved";
        internal const string ScoreSuffix = " kWh";

        public ILocalUser localUser
        {
            get
            {
                if (m_LocalUser == null)
                    m_LocalUser = new LocalUser();
                return m_LocalUser;
            }
        }

        public void Authenticate(ILocalUser user, Action<bool> callback)
        {
            LocalUser thisUser = (LocalUser)user;
            m_DefaultTexture = CreateDummyTexture(32, 32);
            PopulateStaticData();
            thisUser.SetAuthenticated(true);
            thisUser.SetUnderage(false);
            thisUser.SetUserID("local-0");
            thisUser.SetUserName("Local player");
            thisUser.SetImage(m_DefaultTexture);
            if (callback != null)
                callback(true);
        }

        public void LoadFriends(ILocalUser user, Action<bool> callback)
        {
            if (!VerifyUser())
                return;
            ((LocalUser)user).SetFriends(m_Friends.ToArray());
            if (callback != null)
                callback(true);
        }

        public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback)
        {
            if (!VerifyUser())
                return;
            List<UserProfile> found = new List<UserProfile>();
            foreach (string userID in userIDs)
            {
                foreach (UserProfile user in m_Users)
                    if (user.id == userID)
                        found.Add(user);
                foreach (UserProfile user in m_Friends)
                    if (user.id == userID)
                        found.Add(user);
            }
            if (callback != null)
                callback(found.ToArray());
        }

        public void ReportProgress(string id, double progress, Action<bool> callback)
        {
            if (!VerifyUser())
                return;
            foreach (Achievement achievement in m_Achievements)
            {
                if (achievement.id == id)
                {
                    achievement.percentCompleted = progress;
                    achievement.SetCompleted(progress >= 100.0);
                    achievement.SetLastReportedDate(DateTime.Now);
                    if (callback != null)
                        callback(true);
                    return;
                }
            }
            foreach (AchievementDescription description in m_AchievementDescriptions)
            {
                if (description.id == id)
                {
                    m_Achievements.Add(new Achievement(id, progress, progress >= 100.0, false, DateTime.Now));
                    if (callback != null)
                        callback(true);
                    return;
                }
            }
            Debug.LogError("No achievement with that id");
            if (callback != null)
                callback(false);
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            if (!VerifyUser())
                return;
            if (callback != null)
                callback(m_AchievementDescriptions.ToArray());
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            if (!VerifyUser())
                return;
            if (callback != null)
                callback(m_Achievements.ToArray());
        }

        public void ReportScore(long score, string board, Action<bool> callback)
        {
            if (!VerifyUser())
                return;
            foreach (Leaderboard current in m_Leaderboards)
            {
                if (current.id == board)
                {
                    List<Score> scores = ScoreList(current);
                    scores.Add(new Score(board, score, localUser.id, DateTime.Now, score + ScoreSuffix, 0));
                    current.SetScores(scores.ToArray());
                    if (callback != null)
                        callback(true);
                    return;
                }
            }
            Debug.LogError("No leaderboard with that id");
            if (callback != null)
                callback(false);
        }

        public void LoadScores(string leaderboardID, Action<IScore[]> callback)
        {
            if (!VerifyUser())
                return;
            foreach (Leaderboard current in m_Leaderboards)
            {
                if (current.id == leaderboardID)
                {
                    SortScores(current);
                    if (callback != null)
                        callback(current.scores);
                    return;
                }
            }
            Debug.LogError("No leaderboard with that id");
            if (callback != null)
                callback(new Score[0]);
        }

        public void LoadScores(ILeaderboard board, Action<bool> callback)
        {
            if (!VerifyUser())
                return;
            Leaderboard thisBoard = (Leaderboard)board;
            foreach (Leaderboard current in m_Leaderboards)
            {
                if (current.id == thisBoard.id)
                {
                    thisBoard.SetTitle(current.title);
                    thisBoard.SetScores(current.scores);
                    thisBoard.SetMaxRange((uint)current.scores.Length);
                }
            }
            SortScores(thisBoard);
            SetLocalPlayerScore(thisBoard);
            if (callback != null)
                callback(true);
        }

        public bool GetLoading(ILeaderboard board)
        {
            if (!VerifyUser())
                return false;
            return ((Leaderboard)board).IsLoading();
        }

        public void ShowAchievementsUI()
        {
            Debug.Log("No achievements screen on the local platform");
        }

        public void ShowLeaderboardUI()
        {
            Debug.Log("No leaderboard screen on the local platform");
        }

        public ILeaderboard CreateLeaderboard()
        {
            return new Leaderboard();
        }

        public IAchievement CreateAchievement()
        {
            return new Achievement();
        }

        // The board gets the ranks of its scores' order: highest value first, rank 1.
        void SortScores(Leaderboard board)
        {
            List<Score> scores = ScoreList(board);
            scores.Sort(delegate(Score s1, Score s2) { return s2.value.CompareTo(s1.value); });
            for (int i = 0; i < scores.Count; i++)
                scores[i].SetRank(i + 1);
            board.SetScores(scores.ToArray());
        }

        static List<Score> ScoreList(Leaderboard board)
        {
            List<Score> scores = new List<Score>();
            foreach (IScore score in board.scores)
                scores.Add((Score)score);
            return scores;
        }

        void SetLocalPlayerScore(Leaderboard board)
        {
            foreach (Score score in board.scores)
            {
                if (score.userID == localUser.id)
                {
                    board.SetLocalUserScore(score);
                    break;
                }
            }
        }

        bool VerifyUser()
        {
            if (!localUser.authenticated)
            {
                Debug.LogError("The local user is not authenticated");
                return false;
            }
            return true;
        }

        void PopulateStaticData()
        {
            m_Friends.Clear();
            m_Users.Clear();
            m_AchievementDescriptions.Clear();
            m_Achievements.Clear();
            m_Leaderboards.Clear();

            m_Friends.Add(new UserProfile("Ana", "friend-1", true, UserState.Online, m_DefaultTexture));
            m_Friends.Add(new UserProfile("Bo", "friend-2", true, UserState.Online, m_DefaultTexture));
            m_Friends.Add(new UserProfile("Cai", "friend-3", true, UserState.Online, m_DefaultTexture));
            m_Users.Add(new UserProfile("Dov", "user-1", false, UserState.Offline, m_DefaultTexture));
            m_Users.Add(new UserProfile("Eir", "user-2", false, UserState.Offline, m_DefaultTexture));

            m_AchievementDescriptions.Add(new AchievementDescription("lamp-on", "Lights on", m_DefaultTexture,
                "You switched on a lamp", "Switch on a lamp", false, 10));
            m_AchievementDescriptions.Add(new AchievementDescription("scene-made", "Scene maker", m_DefaultTexture,
                "You made a scene", "Make a scene", false, 20));
            m_AchievementDescriptions.Add(new AchievementDescription("night-mode", "Night owl", m_DefaultTexture,
                "You ran a scene after midnight", "Run a scene after midnight", true, 15));

            Leaderboard board = new Leaderboard();
            board.SetTitle("Energy saved");
            board.id = SampleBoardID;
            DateTime now = DateTime.Now;
            board.SetScores(new Score[]
            {
                new Score(SampleBoardID, 420, "friend-1", now.AddHours(-1), "420" + ScoreSuffix, 1),
                new Score(SampleBoardID, 170, "friend-2", now.AddHours(-2), "170" + ScoreSuffix, 2),
                new Score(SampleBoardID, 90, "friend-3", now.AddHours(-3), "90" + ScoreSuffix, 3),
                new Score(SampleBoardID, 30, "user-1", now.AddHours(-4), "30" + ScoreSuffix, 4)
            });
            m_Leaderboards.Add(board);
        }

        // Grey where x AND y is 0, white elsewhere: a pattern that shows the image is there.
        Texture2D CreateDummyTexture(int width, int height)
        {
            Texture2D texture = new Texture2D(width, height);
            for (int y = 0; y < height; y++)
                for (int x = 0; x < width; x++)
                    texture.SetPixel(x, y, (x & y) == 0 ? Color.Grey : Color.White);
            texture.Apply();
            return texture;
        }
    }
}
