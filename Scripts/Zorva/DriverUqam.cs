using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;

namespace qor.Zorva
{
    /// <summary>
    /// The application's handle on the home-automation server. It owns one queued session client and
    /// raises, on the main thread, what that client queued on its own threads: what waits, for as long
    /// as a frame can give it, per call of PumpEvents, once per rendered frame. It sends the initial requests when a session stands,
    /// keeps the configuration file current and installs downloaded ones, and passes every received
    /// frame on to its listeners.
    /// </summary>
    public class DriverUqam
    {
        public delegate void DriverHandler(DriverUqam driver);
        public delegate void StateChangedHandler(DriverUqam driver, TcpClient.EState state, object argument);
        public delegate void ConnectionChangedHandler(DriverUqam driver, TcpClient.EType type, TcpClient.EState state,
            object argument);
        public delegate void DownloadProgressHandler(DriverUqam driver, TcpClientUqam.IDownloadConfiguration download);
        public delegate void ConfigurationAvailableHandler(DriverUqam driver, string path, string userName);
        public delegate void FrameReceivedHandler(DriverUqam driver, IFrame frame);
        public delegate void NoticeHandler(DriverUqam driver, string text);

        /// <summary>The placeholder digest sent while no current configuration file exists.</summary>
        public const string PlaceholderDigest = qorFileUtility.DigestErrorText;
        public const string TemporarySuffix = ".download";
        /// <summary>
        /// Beside the installed configuration, the one it replaced while the plan of the installed one
        /// has not been built whole: the plan to show again when the new one's build fails.
        /// </summary>
        public const string LastGoodSuffix = ".last-good";

        // No bound by count: the time a frame gives the pump bounds it.
        const ushort DefaultMaxEventsPerPump = ushort.MaxValue;
        /// <summary>
        /// How long a call of PumpEvents takes events for, unless set otherwise: a quarter of a frame
        /// at 60 a second, so that a server sending fast never holds a frame up.
        /// </summary>
        public const double DefaultPumpMilliseconds = 4.0;
        /// <summary>
        /// Behind this many waiting events the main thread is late (a working server sends some
        /// tens between two frames): of the element values waiting then only each one's newest is
        /// handed on. Fewer are handed on each in turn.
        /// </summary>
        public const int NewestOnlyAfterEvents = 256;
        /// <summary>
        /// Events a call takes whatever its time, as many as it took each frame before it went by
        /// time (fewer only where MaxEventsPerPump says so): a slow first call of each listener,
        /// compiled as it is first called, does not leave the session's first reports waiting.
        /// </summary>
        public const int FewestEventsPerPump = 5;
        /// <summary>How long the queue may stay unemptied before the backlog is said.</summary>
        public const double BacklogSayMilliseconds = 1000.0;
        const string BacklogText = "the server sends faster than the client takes in: {0} events wait; of each element's values only the newest is shown";
        const string CaughtUpText = "the client has caught up with the server after {0:0.0} s; {1} values were passed over for newer ones";
        /// <summary>What the resident reads while the client is behind the server.</summary>
        public const string BacklogNotice = "The server sends faster than this device can show; the newest values are shown";
        const string LogPrefix = "server link: ";
        const string ConnectLogPrefix = "server link, connecting: ";
        const string DisconnectLogPrefix = "server link, disconnecting: ";
        const string PumpLogPrefix = "server link, handing on events: ";
        const string DispatchLogPrefix = "server link, an event handler: ";
        const string InstallLogPrefix = "configuration install: ";
        const string UnsafeNameText = "configuration name refused, it is not a plain file name: ";
        const string UnverifiedText = "no verified configuration file to install";
        const string MoveFailedText = "the configuration file could not be put in place: ";
        const string ParentName = "..";
        public const string SetAsideText = "the installed configuration was damaged ({0}) and is set aside as {1}; downloading it again";
        public const string SetAsideFailedText = "the installed configuration is damaged ({0}) and could not be set aside";
        const string StoredSetAsideText = "the stored plan was refused ({0}) and is set aside as {1}";
        const string StoredNotSetAsideText = "the stored plan was refused ({0}) and could not be set aside";
        /// <summary>What the resident reads when the stored plan is refused: this, then why.</summary>
        public const string StoredPlanRefusedText = "The stored plan was refused: ";
        const string LastGoodRefusedText = "the last good configuration was refused ({0}) and is deleted";
        const string DownloadOpenText = "a configuration download runs or waits to be installed; the digest answer leaves it as it is";

        /// <summary>How long after a failed download the driver asks for the configuration again.</summary>
        public const int DownloadRetryWait = TcpClientUqam.LoginRetryWait;

        DriverHandler connecting;
        DriverHandler workerSignalled;
        DriverHandler refreshed;
        DriverHandler disconnected;
        StateChangedHandler stateChanged;
        ConnectionChangedHandler connectionChanged;
        DownloadProgressHandler downloadProgress;
        ConfigurationAvailableHandler configurationAvailable;
        DriverHandler configurationReady;
        FrameReceivedHandler frameReceived;
        NoticeHandler notice;

        readonly TcpClientUqam session;
        string configurationName = string.Empty;
        string serverDigest = string.Empty;
        string dataFolder = string.Empty;
        string currentDigest = string.Empty;
        bool isConfigurationReady;
        // The request of the download this driver started and has not yet seen end (0: none). While
        // it runs, and after its transfer until its end is handled here, its temporary file is its
        // own: a digest answer or a push meanwhile starts, deletes and checks nothing.
        long openDownload;
        // A digest answer during the open download named another configuration than the one being
        // downloaded: the server is asked again once the download is handled.
        bool checkAfterDownload;
        // When a failed download is asked for again (DateTime.MinValue: none pending).
        DateTime retryDue = DateTime.MinValue;
        ushort maxEventsPerPump = DefaultMaxEventsPerPump;
        double pumpMilliseconds = DefaultPumpMilliseconds;
        Func<IFrame, bool> newestOnly;
        // The element values taken from the queue in this call and not yet handed on: only the
        // newest of each id, in the order their ids first came. Kept across calls when a listener
        // failed while they were handed on.
        readonly List<IFrame> held = new List<IFrame>();
        readonly Dictionary<int, int> heldAt = new Dictionary<int, int>();
        int handedOn;
        // Since when the queue has not been emptied (0: it was, at the last call's end), and
        // whether that backlog has been said.
        long behindSince;
        bool backlogSaid;
        long passedOver;
        long passedOverBefore;
        // The configuration files whose plan the home reported built whole, or failing to build,
        // since the last install: they decide whether an install keeps the file it replaces.
        string builtPath;
        string failedPath;

        public DriverUqam(bool queued, bool bindDownstream)
            : this(queued, bindDownstream, null)
        {
        }

        /// <summary>clock: the time of the session's supervision (null: the system clock).</summary>
        public DriverUqam(bool queued, bool bindDownstream, ISessionClock clock)
        {
            session = new TcpClientUqam(queued, bindDownstream, clock);
        }

        // ---- events -------------------------------------------------------------------------------

        public DriverHandler Connecting { get { return connecting; } set { connecting = value; } }
        public DriverHandler WorkerSignalled { get { return workerSignalled; } set { workerSignalled = value; } }
        public DriverHandler Refreshed { get { return refreshed; } set { refreshed = value; } }
        public DriverHandler Disconnected { get { return disconnected; } set { disconnected = value; } }
        public StateChangedHandler StateChanged { get { return stateChanged; } set { stateChanged = value; } }
        public ConnectionChangedHandler ConnectionChanged { get { return connectionChanged; } set { connectionChanged = value; } }
        public DownloadProgressHandler DownloadProgress { get { return downloadProgress; } set { downloadProgress = value; } }
        public ConfigurationAvailableHandler ConfigurationAvailable { get { return configurationAvailable; } set { configurationAvailable = value; } }
        public DriverHandler ConfigurationReady { get { return configurationReady; } set { configurationReady = value; } }
        public FrameReceivedHandler FrameReceived { get { return frameReceived; } set { frameReceived = value; } }
        /// <summary>Something the resident should read that is neither a state nor a download's progress.</summary>
        public NoticeHandler Notice { get { return notice; } set { notice = value; } }

        /// <summary>Whether a failed download waits to be tried again.</summary>
        public bool IsDownloadRetryPending
        {
            get { return retryDue != DateTime.MinValue; }
        }

        // ---- state --------------------------------------------------------------------------------

        public bool IsConnected
        {
            get { return session.IsBothConnected; }
        }

        public TcpClientUqam SessionClient
        {
            get { return session; }
        }

        /// <summary>Events one call of PumpEvents takes at most (0: one), within its time.</summary>
        public ushort MaxEventsPerPump
        {
            get { return maxEventsPerPump; }
            set { maxEventsPerPump = value; }
        }

        /// <summary>How long one call of PumpEvents takes events for; it always takes one.</summary>
        public double PumpMilliseconds
        {
            get { return pumpMilliseconds; }
            set { pumpMilliseconds = Math.Max(0.0, value); }
        }

        /// <summary>
        /// Which received frames are an element's value that the next one of its id replaces: of such
        /// frames waiting in the queue together only the newest of each id is handed on. None: every
        /// frame is handed on.
        /// </summary>
        public Func<IFrame, bool> NewestOnly
        {
            get { return newestOnly; }
            set { newestOnly = value; }
        }

        /// <summary>Element values passed over for a newer one of the same id since the driver was made.</summary>
        public long PassedOverCount
        {
            get { return passedOver; }
        }

        public string ConfigurationName
        {
            get { return configurationName; }
        }

        public string ServerDigest
        {
            get { return serverDigest; }
        }

        public string CurrentDigest
        {
            get { return currentDigest; }
        }

        public bool IsConfigurationReady
        {
            get { return isConfigurationReady; }
        }

        public string ConfigurationPath
        {
            get { return dataFolder + qorAppContext.DirectorySeparator + configurationName + ServerLinkConstants.ConfigurationFileSuffix; }
        }

        public string TemporaryPath
        {
            get { return dataFolder + qorAppContext.DirectorySeparator + configurationName + TemporarySuffix; }
        }

        /// <summary>
        /// The server names the configuration, and the name becomes a file path: it must be one plain
        /// file name, nothing that climbs out of the data folder or confuses the file system.
        /// </summary>
        public static bool IsSafeConfigurationName(string name)
        {
            if (string.IsNullOrEmpty(name) || name == ParentName || name.Contains(ParentName))
                return false;
            foreach (char c in name)
            {
                if (c < ' ' || c == '\x7F' || c == '/' || c == '\\' || c == Path.DirectorySeparatorChar ||
                    c == Path.AltDirectorySeparatorChar || c == Path.VolumeSeparatorChar)
                    return false;
            }
            return true;
        }

        // ---- session ------------------------------------------------------------------------------

        public void Connect(string hostText, ushort port, string userName, string password)
        {
            try
            {
                Disconnect();
                dataFolder = qorAppContext.PersistentDataPath;
                DeleteStaleDownloads(dataFolder);
                currentDigest = PlaceholderDigest;
                retryDue = DateTime.MinValue;
                openDownload = 0;
                checkAfterDownload = false;
                session.Connect(hostText, port, userName, password);
                DriverHandler handler = connecting;
                if (handler != null)
                    handler(this);
            }
            catch (Exception e)
            {
                qorUtility.LogError(ConnectLogPrefix + qorUtility.Describe(e));
            }
        }

        public void Disconnect()
        {
            try
            {
                session.Disconnect();
                isConfigurationReady = false;
                DriverHandler handler = disconnected;
                if (handler != null)
                    handler(this);
            }
            catch (Exception e)
            {
                qorUtility.LogError(DisconnectLogPrefix + qorUtility.Describe(e));
            }
        }

        public void SignalWorker()
        {
            try
            {
                session.PauseSupervision();
                DriverHandler handler = workerSignalled;
                if (handler != null)
                    handler(this);
            }
            catch (Exception e)
            {
                qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
            }
        }

        public void Refresh()
        {
            try
            {
                session.ResumeSupervision();
                DriverHandler handler = refreshed;
                if (handler != null)
                    handler(this);
            }
            catch (Exception e)
            {
                qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
            }
        }

        // ---- the pump -----------------------------------------------------------------------------

        /// <summary>
        /// Raises the driver events of the queued events for PumpMilliseconds (at least
        /// FewestEventsPerPump of them),
        /// at most MaxEventsPerPump of them, and of one when that limit is 0. While the main thread
        /// is behind (more than NewestOnlyAfterEvents wait), of the element values (see NewestOnly)
        /// taken only each id's newest is handed on, at the latest when the call ends and before any
        /// other event: the events keep their order otherwise. When the time is up, the element
        /// values waiting next are taken too, each id's newest, up to the first other event. A
        /// failing listener ends the call; the events behind it wait for the next one.
        /// </summary>
        public void PumpEvents()
        {
            try
            {
                // Values held back by a listener that failed go first.
                HandOnHeld();
                // The events after a file's check wait for its verdict, in their order: what they
                // do may depend on it.
                if (!CheckFinished())
                    return;
                RetryDownloadWhenDue();
                long start = Stopwatch.GetTimestamp();
                long budget = (long)(pumpMilliseconds * Stopwatch.Frequency / 1000.0);
                Func<IFrame, bool> newest = session.QueuedEventCount > NewestOnlyAfterEvents ? newestOnly : null;
                int count = 0;
                int most = Math.Max(1, (int)maxEventsPerPump);
                int fewest = Math.Min(most, FewestEventsPerPump);
                bool timeUp = false;
                IDriverEvent e = running == null ? session.DequeueEvent() : null;
                bool emptied = e == null;
                while (e != null)
                {
                    count++;
                    DriverFrameEvent f = e.Kind == DriverEventKind.Frame ? e.AsFrameEvent() : null;
                    if (f != null && f.Frame != null && newest != null && newest(f.Frame))
                        Hold(f.Frame);
                    else
                    {
                        HandOnHeld();
                        Raise(e);
                    }
                    if (count >= most || running != null)
                        break;
                    if (count >= fewest && Stopwatch.GetTimestamp() - start >= budget)
                    {
                        timeUp = true;
                        break;
                    }
                    e = session.DequeueEvent();
                    emptied = e == null;
                }
                // The time is up: the element values waiting next are taken, each one's newest, so
                // that none is shown later than this frame for want of time; what else waits, from
                // the first other event on, is for the next call. Taking them off the queue is
                // cheap; it too has the call's time at most.
                if (timeUp && newestOnly != null)
                    emptied = TakeNewestWaiting(Stopwatch.GetTimestamp() + budget);
                HandOnHeld();
                if (running == null)
                    WatchBacklog(start, emptied);
            }
            catch (Exception e)
            {
                qorUtility.LogError(PumpLogPrefix + qorUtility.Describe(e));
            }
        }

        void Raise(IDriverEvent e)
        {
            switch (e.Kind)
            {
                case DriverEventKind.State:
                    DriverStateEvent s = e.AsStateEvent();
                    OnStateEvent(s.State, s.Argument);
                    break;
                case DriverEventKind.Connection:
                    OnConnectionEvent(e.AsConnectionEvent());
                    break;
                case DriverEventKind.Frame:
                    Dispatch(e.AsFrameEvent().Frame);
                    break;
                case DriverEventKind.Download:
                    OnDownloadEvent(e.AsDownloadEvent().Download);
                    break;
            }
        }

        // Only the main thread takes events off the queue: the one looked at is the one taken.
        bool TakeNewestWaiting(long until)
        {
            while (true)
            {
                IDriverEvent next = session.PeekEvent();
                if (next == null)
                    return true;
                DriverFrameEvent f = next.Kind == DriverEventKind.Frame ? next.AsFrameEvent() : null;
                if (f == null || f.Frame == null || !newestOnly(f.Frame) || Stopwatch.GetTimestamp() >= until)
                    return false;
                session.DequeueEvent();
                Hold(f.Frame);
            }
        }

        void Hold(IFrame frame)
        {
            int id = frame.GetId();
            int at;
            if (heldAt.TryGetValue(id, out at))
            {
                held[at] = frame;
                passedOver++;
                return;
            }
            heldAt[id] = held.Count;
            held.Add(frame);
        }

        // Each held value's id is let go before it is handed on: a value that comes after a listener
        // failed on it is held anew, behind the others, and never lost in a slot handed on already.
        void HandOnHeld()
        {
            while (handedOn < held.Count)
            {
                IFrame frame = held[handedOn++];
                heldAt.Remove(frame.GetId());
                Dispatch(frame);
            }
            held.Clear();
            heldAt.Clear();
            handedOn = 0;
        }

        // Calls that each end with events they had no time for, for a second, are a backlog: said
        // once, to the log and the resident, and its end once to the log, with what it passed over.
        // A queue that only fills again as the next frames come is no backlog.
        void WatchBacklog(long now, bool emptied)
        {
            int waiting = session.QueuedEventCount;
            if (emptied)
            {
                if (backlogSaid)
                    qorUtility.Log(LogPrefix + string.Format(CultureInfo.InvariantCulture, CaughtUpText,
                        (double)(now - behindSince) / Stopwatch.Frequency, passedOver - passedOverBefore));
                behindSince = 0;
                backlogSaid = false;
                return;
            }
            if (behindSince == 0)
            {
                behindSince = now;
                passedOverBefore = passedOver;
                return;
            }
            if (backlogSaid || (now - behindSince) * 1000.0 / Stopwatch.Frequency < BacklogSayMilliseconds)
                return;
            backlogSaid = true;
            qorUtility.LogWarning(LogPrefix + string.Format(CultureInfo.InvariantCulture, BacklogText, waiting));
            NoticeHandler handler = notice;
            if (handler != null)
                handler(this, BacklogNotice);
        }

        // The digest's answer decides again whether a download is needed, as after a connect.
        void RetryDownloadWhenDue()
        {
            if (retryDue == DateTime.MinValue || !session.IsBothConnected || session.Clock.Now < retryDue)
                return;
            retryDue = DateTime.MinValue;
            session.RequestConfigurationDigest();
        }

        // After a failed download the next one waits for its retry, even when a new connection
        // asks at once: a download the connection keeps cutting would otherwise start again every
        // two seconds. The retry asks for the digest again when it is due.
        void DownloadWhenDue()
        {
            if (retryDue != DateTime.MinValue && session.Clock.Now < retryDue)
                return;
            StartConfigurationDownload();
        }

        void ScheduleDownloadRetry()
        {
            retryDue = session.Clock.Now.AddMilliseconds(DownloadRetryWait);
        }

        /// <summary>Passes a text for the resident to the Notice listeners, and to the log.</summary>
        public void ShowNotice(string text)
        {
            RaiseNotice(text);
        }

        void RaiseNotice(string text)
        {
            qorUtility.LogWarning(LogPrefix + text);
            NoticeHandler handler = notice;
            if (handler != null)
                handler(this, text);
        }

        void OnStateEvent(TcpClient.EState state, object argument)
        {
            if (state == TcpClient.EState.Connected)
                RequestInitialState();
            StateChangedHandler handler = stateChanged;
            if (handler != null)
                handler(this, state, argument);
        }

        // The name is asked before the digest, so that the name is known when the digest's answer
        // runs the configuration check.
        void RequestInitialState()
        {
            try
            {
                session.RequestConfigurationName();
                session.RequestConfigurationDigest();
                session.SendMessage09();
                session.SendMessage28();
                session.SendKeepAlive();
            }
            catch (Exception e)
            {
                qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
            }
        }

        void OnConnectionEvent(DriverConnectionEvent e)
        {
            ConnectionChangedHandler handler = connectionChanged;
            if (handler != null)
                handler(this, e.Type, e.State, e.Argument);
        }

        // ---- frames -------------------------------------------------------------------------------

        public void DispatchFrame(IFrame frame)
        {
            try
            {
                Dispatch(frame);
            }
            catch (Exception e)
            {
                qorUtility.LogError(DispatchLogPrefix + qorUtility.Describe(e));
            }
        }

        void Dispatch(IFrame frame)
        {
            int id = frame.GetId();
            bool answer = frame.GetKind() == (int)EFrameKind.Answer;
            if (id == (int)EUqamMessage.ConfigurationChanged)
                session.RequestConfigurationDigest();
            else if (id == (int)EUqamMessage.ConfigurationName && answer)
                configurationName = frame.GetValueString() ?? string.Empty;
            else if (id == (int)EUqamMessage.ConfigurationDigest && answer)
                CheckConfiguration(frame.GetValueString() ?? string.Empty);
            FrameReceivedHandler handler = frameReceived;
            if (handler != null)
                handler(this, frame);
        }

        /// <summary>Whether a download this driver started runs or waits to be installed.</summary>
        public bool IsDownloadOpen
        {
            // A new session's record (after a reconnect) carries another request: the old download is lost.
            get { return openDownload != 0 && session.ConfigurationRequest == openDownload; }
        }

        void CheckConfiguration(string digest)
        {
            // The file's verdict decides; an answer handed past the pump meanwhile is not a second check.
            if (running != null)
            {
                qorUtility.Log(LogPrefix + CheckRunsText);
                return;
            }
            if (IsDownloadOpen)
            {
                // The download's outcome decides; serverDigest stays the one it was started for.
                if (!string.Equals(digest, serverDigest, StringComparison.OrdinalIgnoreCase))
                    checkAfterDownload = true;
                qorUtility.Log(LogPrefix + DownloadOpenText);
                return;
            }
            serverDigest = digest;
            if (!IsSafeConfigurationName(configurationName))
            {
                RefuseConfigurationName();
                return;
            }
            qorStoredFileRecord record = qorLocalDatabase.LoadStoredFile(configurationName);
            if (record == null || !string.Equals(serverDigest, record.Digest, StringComparison.OrdinalIgnoreCase))
            {
                DownloadWhenDue();
                return;
            }
            if (!ConfigurationFileExists())
            {
                currentDigest = PlaceholderDigest;
                DownloadWhenDue();
                return;
            }
            if (!isConfigurationReady)
            {
                StartCheck(ConfigurationPath, (sound, reason) =>
                {
                    if (!InstalledFileIsSound(sound, reason))
                    {
                        currentDigest = PlaceholderDigest;
                        DownloadWhenDue();
                        return;
                    }
                    ConfigurationFound();
                });
                return;
            }
            ConfigurationFound();
        }

        // The installed file is the server's and sound: listeners learn of it.
        void ConfigurationFound()
        {
            currentDigest = serverDigest;
            if (!isConfigurationReady)
            {
                isConfigurationReady = true;
                ConfigurationAvailableHandler handler = configurationAvailable;
                if (handler != null)
                    handler(this, ConfigurationPath, session.Upstream.UserName);
            }
            else
            {
                DriverHandler handler = configurationReady;
                if (handler != null)
                    handler(this);
            }
        }

        // A file matching its recorded digest can still be broken (damaged on the device, or installed
        // before downloads were checked): it is moved aside and its record dropped, so that the next
        // step downloads it again instead of opening it.
        bool InstalledFileIsSound(bool sound, string reason)
        {
            string path = ConfigurationPath;
            if (sound)
                return true;
            string aside = qorConfigurationCheck.SetAside(path, DateTime.Now);
            qorLocalDatabase.DeleteStoredFile(configurationName);
            RaiseNotice(aside != null
                ? string.Format(System.Globalization.CultureInfo.InvariantCulture, SetAsideText, reason, Path.GetFileName(aside))
                : string.Format(System.Globalization.CultureInfo.InvariantCulture, SetAsideFailedText, reason));
            return false;
        }

        /// <summary>
        /// The installed configuration last downloaded that still matches its record and passes the
        /// check, for opening the plan while no server answers; null when there is none.
        /// </summary>
        public static string FindLastGoodConfiguration(string folder)
        {
            string digest;
            return FindLastGoodConfiguration(folder, out digest);
        }

        /// <summary>As <see cref="FindLastGoodConfiguration(string)"/>, with the file's digest.</summary>
        public static string FindLastGoodConfiguration(string folder, out string digest)
        {
            string refused;
            return FindLastGoodConfiguration(folder, out digest, out refused);
        }

        /// <summary>
        /// As <see cref="FindLastGoodConfiguration(string, out string)"/>. A stored file that fails the
        /// check, whatever its record says (damaged on the device, or installed by a client without
        /// today's bounds), is set aside as a damaged installed file is, its record dropped, with one
        /// line; refused then says why, else it is null.
        /// </summary>
        public static string FindLastGoodConfiguration(string folder, out string digest, out string refused)
        {
            StoredSearch search = StoredSearch.Begin(folder);
            search.Check();
            return search.Choose(out digest, out refused);
        }

        /// <summary>
        /// As <see cref="FindLastGoodConfiguration(string, out string, out string)"/>, its checks beside
        /// the frames: found is given the path (null when none), the digest and the refusal on the
        /// pump's thread, and the driver's events wait for it as for any file's check.
        /// </summary>
        public void FindLastGoodConfiguration(string folder, Action<string, string, string> found)
        {
            StoredSearch search = StoredSearch.Begin(folder);
            StartBeside(search.Check, () =>
            {
                string digest, refused;
                string path = search.Choose(out digest, out refused);
                found(path, digest, refused);
            });
        }

        // The stored files found on the pump's thread, checked on another, and the first sound one
        // chosen, with what failed set aside, on the pump's thread again: the local database, the
        // files' renaming and the log stay on one thread.
        sealed class StoredSearch
        {
            sealed class Candidate
            {
                public qorStoredFileRecord Record;
                public string Path;
                public bool Checked;
                public bool Recorded;
                public bool Sound;
                public string Reason;
            }

            readonly List<Candidate> candidates = new List<Candidate>();
            Exception failure;

            public static StoredSearch Begin(string folder)
            {
                var search = new StoredSearch();
                try
                {
                    foreach (qorStoredFileRecord record in qorLocalDatabase.LoadStoredFiles())
                    {
                        if (!IsSafeConfigurationName(record.Name))
                            continue;
                        string path = folder + qorAppContext.DirectorySeparator + record.Name + ServerLinkConstants.ConfigurationFileSuffix;
                        if (qorFileUtility.FileExists(path))
                            search.candidates.Add(new Candidate { Record = record, Path = path });
                    }
                }
                catch (Exception e)
                {
                    search.failure = e;
                }
                return search;
            }

            // Up to the first file that matches its record and passes the check.
            public void Check()
            {
                if (failure != null)
                    return;
                try
                {
                    foreach (Candidate c in candidates)
                    {
                        // One that no longer matches its record is not opened; one that fails the
                        // check is set aside whatever its record says, not left for a later start.
                        c.Recorded = string.Equals(c.Record.Digest, qorFileUtility.FileDigest(c.Path), StringComparison.OrdinalIgnoreCase);
                        string reason;
                        c.Sound = qorConfigurationCheck.Check(c.Path, out reason);
                        c.Reason = reason;
                        c.Checked = true;
                        if (c.Sound && c.Recorded)
                            return;
                    }
                }
                catch (Exception e)
                {
                    failure = e;
                }
            }

            public string Choose(out string digest, out string refused)
            {
                digest = null;
                refused = null;
                try
                {
                    foreach (Candidate c in candidates)
                    {
                        if (!c.Checked)
                            break;
                        if (c.Sound)
                        {
                            if (!c.Recorded)
                                continue;
                            digest = c.Record.Digest;
                            return c.Path;
                        }
                        string aside = qorConfigurationCheck.SetAside(c.Path, DateTime.Now);
                        qorLocalDatabase.DeleteStoredFile(c.Record.Name);
                        qorUtility.LogWarning(LogPrefix + (aside != null
                            ? string.Format(System.Globalization.CultureInfo.InvariantCulture, StoredSetAsideText, c.Reason, Path.GetFileName(aside))
                            : string.Format(System.Globalization.CultureInfo.InvariantCulture, StoredNotSetAsideText, c.Reason)));
                        if (refused == null)
                            refused = c.Reason;
                    }
                }
                catch (Exception e)
                {
                    failure = failure ?? e;
                }
                if (failure != null)
                    qorUtility.LogError(LogPrefix + qorUtility.Describe(failure));
                return null;
            }
        }

        /// <summary>
        /// The plan of the configuration at the path was built whole: the file it replaced is no
        /// longer needed, and it is itself kept when the next install replaces it.
        /// </summary>
        public void ConfigurationBuilt(string path)
        {
            if (string.IsNullOrEmpty(path))
                return;
            builtPath = path;
            if (failedPath == path)
                failedPath = null;
            try
            {
                if (qorFileUtility.FileExists(path + LastGoodSuffix))
                    qorFileUtility.DeleteFile(path + LastGoodSuffix);
            }
            catch (Exception e)
            {
                qorUtility.LogWarning(LogPrefix + qorUtility.Describe(e));
            }
        }

        /// <summary>The plan of the configuration at the path failed to build: an install does not keep it.</summary>
        public void ConfigurationFailed(string path)
        {
            if (string.IsNullOrEmpty(path))
                return;
            failedPath = path;
            if (builtPath == path)
                builtPath = null;
        }

        /// <summary>
        /// The configuration kept beside the installed one at the path (see <see cref="LastGoodSuffix"/>)
        /// when it is there and passes the check; null else. One that fails the check is deleted
        /// with one line: it was installed once, and nothing else shows it.
        /// </summary>
        public static string LastGoodConfiguration(string installedPath)
        {
            KeptCheck kept = KeptCheck.Begin(installedPath);
            kept.Check();
            return kept.Choose();
        }

        /// <summary>
        /// As <see cref="LastGoodConfiguration(string)"/>, its check beside the frames: found is given
        /// the path (null when none) on the pump's thread.
        /// </summary>
        public void LastGoodConfiguration(string installedPath, Action<string> found)
        {
            KeptCheck kept = KeptCheck.Begin(installedPath);
            StartBeside(kept.Check, () => found(kept.Choose()));
        }

        sealed class KeptCheck
        {
            string path;
            bool sound;
            string reason;
            Exception failure;

            public static KeptCheck Begin(string installedPath)
            {
                var kept = new KeptCheck();
                try
                {
                    if (!string.IsNullOrEmpty(installedPath) && qorFileUtility.FileExists(installedPath + LastGoodSuffix))
                        kept.path = installedPath + LastGoodSuffix;
                }
                catch (Exception e)
                {
                    kept.failure = e;
                }
                return kept;
            }

            public void Check()
            {
                if (path == null)
                    return;
                try
                {
                    sound = qorConfigurationCheck.Check(path, out reason);
                }
                catch (Exception e)
                {
                    failure = e;
                }
            }

            public string Choose()
            {
                try
                {
                    if (failure == null && path != null)
                    {
                        if (sound)
                            return path;
                        qorFileUtility.DeleteFile(path);
                        qorUtility.LogWarning(LogPrefix + string.Format(System.Globalization.CultureInfo.InvariantCulture, LastGoodRefusedText, reason));
                    }
                }
                catch (Exception e)
                {
                    failure = failure ?? e;
                }
                if (failure != null)
                    qorUtility.LogError(LogPrefix + qorUtility.Describe(failure));
                return null;
            }
        }

        // Nothing is deleted, written or requested under such a name; listeners learn of the
        // failure as of a failed download.
        void RefuseConfigurationName()
        {
            qorUtility.LogError(LogPrefix + UnsafeNameText + Printable(configurationName));
            var refused = new ConfigurationDownload();
            refused.state = (int)EDownloadState.Failed;
            refused.status = UnsafeNameText + Printable(configurationName);
            ScheduleDownloadRetry();
            DownloadProgressHandler handler = downloadProgress;
            if (handler != null)
                handler(this, refused);
        }

        static string Printable(string text)
        {
            var b = new System.Text.StringBuilder(text.Length);
            foreach (char c in text)
                b.Append(c < ' ' || c == '\x7F' ? '?' : c);
            return b.ToString();
        }

        public void StartConfigurationDownload()
        {
            try
            {
                if (!IsSafeConfigurationName(configurationName))
                {
                    RefuseConfigurationName();
                    return;
                }
                if (IsDownloadOpen)
                {
                    qorUtility.Log(LogPrefix + DownloadOpenText);
                    return;
                }
                // The request deletes a stale temporary file itself, once it knows no download runs.
                session.RequestConfiguration(TemporaryPath, currentDigest);
                openDownload = session.ConfigurationRequest;
            }
            catch (Exception e)
            {
                qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
            }
        }

        public bool ConfigurationFileExists()
        {
            return qorFileUtility.FileExists(ConfigurationPath);
        }

        const string PlaceTakenText = "a folder stood where the configuration file goes ({0}); it is set aside as {1}";
        const string FolderTimeFormat = "yyyyMMdd'T'HHmmss";

        /// <summary>
        /// A folder where the configuration file goes (made by hand, or left by another program) would
        /// refuse every install, and the plan would never show: it is set aside, whole, under a name of
        /// its own beside it, with one line naming both. A move that fails leaves the install to fail
        /// in its own words.
        /// </summary>
        static void ClearPlace(string target)
        {
            if (!Directory.Exists(target))
                return;
            string stamp = DateTime.Now.ToString(FolderTimeFormat, CultureInfo.InvariantCulture);
            string aside = target + qorConfigurationCheck.BrokenSuffix + stamp;
            for (int n = 1; Directory.Exists(aside) || File.Exists(aside); n++)
                aside = target + qorConfigurationCheck.BrokenSuffix + stamp + "-" + n.ToString(CultureInfo.InvariantCulture);
            Directory.Move(target, aside);
            qorUtility.LogWarning(InstallLogPrefix + string.Format(CultureInfo.InvariantCulture, PlaceTakenText,
                Path.GetFileName(target), Path.GetFileName(aside)));
        }

        // ---- installation -------------------------------------------------------------------------

        /// <summary>
        /// A finished download replaces the installed file only when its temporary file is there and
        /// matches the digest the download recorded, and in one rename, so the old file stays whole
        /// until the new one takes its place. The record is stored and the file announced only after
        /// that. A failed replacement turns the reported download into a file error. Whatever is not
        /// installed is deleted: no later step reads a temporary file, and the next download starts
        /// afresh.
        /// </summary>
        void OnDownloadEvent(TcpClientUqam.IDownloadConfiguration download)
        {
            bool finished = download != null && download.IsComplete;
            var record = download as ConfigurationDownload;
            bool open = IsDownloadOpen;
            bool ours = finished && open && record != null && record.request == openDownload;
            // The end of an older download leaves the file of the open one alone.
            bool own = ours || !open;
            if (finished && own && download.State == (int)EDownloadState.NoError && Installable(download))
            {
                checkedDownload = download.LocalPath;
                // The file's digest is taken beside the frames with its check: the digest of a
                // 70 MB download took a frame of 190-290 ms.
                string temporary = download.LocalPath;
                string digest = download.Digest ?? string.Empty;
                bool verified = false, sound = false;
                string reason = string.Empty;
                StartBeside(() =>
                {
                    try
                    {
                        verified = qorFileUtility.FileExists(temporary) && digest.Length > 0 &&
                                   string.Equals(digest, qorFileUtility.FileDigest(temporary), StringComparison.OrdinalIgnoreCase);
                        string why = null;
                        sound = verified && qorConfigurationCheck.Check(temporary, out why);
                        reason = why ?? string.Empty;
                    }
                    catch (Exception e)
                    {
                        sound = false;
                        reason = qorConfigurationCheck.UnreadableText + e.Message;
                    }
                }, () =>
                {
                    checkedDownload = null;
                    if (!verified)
                    {
                        qorUtility.LogError(InstallLogPrefix + UnverifiedText);
                        DownloadEnded(download, true, false);
                        return;
                    }
                    DownloadEnded(download, true, Install(download, sound, reason));
                });
                return;
            }
            DownloadEnded(download, finished && own, false);
        }

        // What follows a download's end, once it is installed or not; own when it is the driver's
        // download (or no other is open).
        void DownloadEnded(TcpClientUqam.IDownloadConfiguration download, bool own, bool installed)
        {
            bool finished = download != null && download.IsComplete;
            if (own && !installed)
                DeleteTemporaryFile(download.LocalPath);
            bool checkAgain = false;
            if (own)
            {
                openDownload = 0;
                checkAgain = checkAfterDownload;
                checkAfterDownload = false;
            }
            // A failure is tried again later; the installed file, if any, stays as it was.
            if (finished && download.State != (int)EDownloadState.NoError)
                ScheduleDownloadRetry();
            if (checkAgain)
                session.RequestConfigurationDigest();
            DownloadProgressHandler progress = downloadProgress;
            if (progress != null)
                progress(this, download);
            if (!installed)
                return;
            isConfigurationReady = true;
            ConfigurationAvailableHandler available = configurationAvailable;
            if (available != null)
                available(this, ConfigurationPath, session.Upstream.UserName);
        }

        // ---- the check, off the main thread -------------------------------------------------------

        // A configuration's check on a thread of its own: it reads the whole file and, for a large
        // plan, takes seconds that would otherwise be frames. Its verdict depends on the file
        // alone; what follows it runs on the pump's thread once it is given.
        sealed class CheckRun
        {
            readonly Action work;
            public readonly Action Then;
            volatile bool done;

            public CheckRun(Action work, Action then)
            {
                this.work = work;
                Then = then;
            }

            public bool Done
            {
                get { return done; }
            }

            public void Run()
            {
                try
                {
                    work();
                }
                finally
                {
                    done = true;
                }
            }
        }

        const string CheckThreadName = "configuration check";
        const string CheckRunsText = "the configuration's check runs; the digest waits for it";
        CheckRun running;
        // Checks asked for while one runs (a plan that failed to build while a download is checked),
        // each started once the one before has given its verdict.
        readonly Queue<CheckRun> waitingChecks = new Queue<CheckRun>();

        // The finished download whose check runs: until its verdict the file is neither installed nor deleted.
        string checkedDownload;

        /// <summary>
        /// The player ends: no verdict is waited for, and a downloaded file still being checked is
        /// deleted, as a download under way deletes its partial file when its session closes.
        /// </summary>
        public void EndChecks()
        {
            try
            {
                waitingChecks.Clear();
                running = null;
                string path = checkedDownload;
                checkedDownload = null;
                DeleteTemporaryFile(path);
            }
            catch (Exception e)
            {
                qorUtility.LogWarning(LogPrefix + qorUtility.Describe(e));
            }
        }

        /// <summary>Whether a configuration file's check runs: the driver's events wait for its verdict.</summary>
        public bool IsChecking
        {
            get { return running != null; }
        }

        void StartCheck(string path, Action<bool, string> then)
        {
            bool sound = false;
            string reason = string.Empty;
            StartBeside(() =>
            {
                try
                {
                    string why;
                    sound = qorConfigurationCheck.Check(path, out why);
                    reason = why ?? string.Empty;
                }
                catch (Exception e)
                {
                    sound = false;
                    reason = qorConfigurationCheck.UnreadableText + e.Message;
                }
            }, () => then(sound, reason));
        }

        // The work on a thread of its own, what follows it on the pump's thread once it is done.
        void StartBeside(Action work, Action then)
        {
            var run = new CheckRun(work, then);
            if (running != null)
            {
                waitingChecks.Enqueue(run);
                return;
            }
            Start(run);
        }

        void Start(CheckRun run)
        {
            running = run;
            // A background thread: a player told to end does not wait for it.
            var thread = new System.Threading.Thread(run.Run);
            thread.IsBackground = true;
            thread.Name = CheckThreadName;
            thread.Start();
        }

        // True when no check runs any more; what followed a check that ended has been done.
        bool CheckFinished()
        {
            CheckRun run = running;
            if (run == null)
                return true;
            if (!run.Done)
                return false;
            running = null;
            try
            {
                run.Then();
            }
            finally
            {
                if (running == null && waitingChecks.Count > 0)
                    Start(waitingChecks.Dequeue());
            }
            return running == null;
        }

        // No download runs before a connect: a download file there is what a run that ended under a
        // download (killed, or the device off) left behind.
        static void DeleteStaleDownloads(string folder)
        {
            try
            {
                if (string.IsNullOrEmpty(folder) || !Directory.Exists(folder))
                    return;
                foreach (string path in Directory.GetFiles(folder, "*" + TemporarySuffix))
                    qorFileUtility.DeleteFile(path);
            }
            catch (Exception e)
            {
                qorUtility.LogWarning(LogPrefix + qorUtility.Describe(e));
            }
        }

        static void DeleteTemporaryFile(string path)
        {
            if (!string.IsNullOrEmpty(path) && qorFileUtility.FileExists(path))
                qorFileUtility.DeleteFile(path);
        }

        // Whether the finished download is under a name that is safe: only then is it checked, and
        // first whether it is the file it was verified as (the session recorded the digest of the
        // file it verified, end status 0, or of the file of exactly the announced size, end status
        // 1; the file must still be that one). A download with no file or no digest was never
        // verified and is no install at all, whatever the name; the digest itself is compared
        // beside the frames.
        bool Installable(TcpClientUqam.IDownloadConfiguration download)
        {
            try
            {
                if (string.IsNullOrEmpty(download.Digest) || !qorFileUtility.FileExists(download.LocalPath))
                {
                    qorUtility.LogError(InstallLogPrefix + UnverifiedText);
                    return false;
                }
                if (!IsSafeConfigurationName(configurationName))
                {
                    Fail(download, (int)EDownloadState.Failed, UnsafeNameText + Printable(configurationName));
                    return false;
                }
                return true;
            }
            catch (Exception e)
            {
                qorUtility.LogError(InstallLogPrefix + qorUtility.Describe(e));
                return false;
            }
        }

        bool Install(TcpClientUqam.IDownloadConfiguration download, bool sound, string reason)
        {
            try
            {
                string temporary = download.LocalPath;
                string digest = download.Digest ?? string.Empty;
                // Whole and of the right digest is not enough: what the server sent must be a
                // configuration, or it would replace a working one with something no plan opens from.
                if (!sound)
                {
                    qorUtility.LogError(InstallLogPrefix + qorConfigurationCheck.RefusedPrefix + reason);
                    Fail(download, (int)EDownloadState.Failed, qorConfigurationCheck.RefusedPrefix + reason);
                    return false;
                }
                string target = ConfigurationPath;
                try
                {
                    // The file replaced is kept when its plan was built whole (or is being built and
                    // nothing is kept yet): a new plan whose build fails gives way to it. One whose
                    // build failed goes, and what was kept before stays.
                    ClearPlace(target);
                    string kept = target + LastGoodSuffix;
                    bool keep = File.Exists(target) && (builtPath == target || (failedPath != target && !File.Exists(kept)));
                    if (keep && File.Exists(kept))
                        File.Delete(kept);
                    if (File.Exists(target))
                        File.Replace(temporary, target, keep ? kept : null);
                    else
                        File.Move(temporary, target);
                    builtPath = null;
                    failedPath = null;
                }
                catch (Exception e)
                {
                    qorUtility.LogError(InstallLogPrefix + qorUtility.Describe(e));
                    Fail(download, (int)EDownloadState.FileError, MoveFailedText + qorUtility.Describe(e));
                    return false;
                }
                qorLocalDatabase.SaveStoredFile(new qorStoredFileRecord { Name = configurationName, Digest = digest });
                currentDigest = serverDigest;
                return true;
            }
            catch (Exception e)
            {
                qorUtility.LogError(InstallLogPrefix + qorUtility.Describe(e));
                return false;
            }
        }

        static void Fail(TcpClientUqam.IDownloadConfiguration download, int state, string status)
        {
            var copy = download as ConfigurationDownload;
            if (copy == null)
                return;
            copy.state = state;
            copy.status = status;
        }
    }
}
