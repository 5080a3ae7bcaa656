namespace qor.Zorva
{
    /// <summary>
    /// The record of one configuration file download: written by the session's socket threads while
    /// the download runs, copied (Clone) for the main thread at every change.
    /// </summary>
    public class ConfigurationDownload : TcpClientUqam.IDownloadConfiguration
    {
        internal string status;
        internal string localPath;
        internal string digest;
        internal string expectedDigest;
        internal volatile bool busy;
        internal long total;
        internal long received;
        internal float progress;
        internal int state;
        internal bool changed;
        // A size frame came: only then can a transfer be judged complete by its size.
        internal bool sizeKnown;
        // The session that ran the download ended while it was busy; no frame touches the file again.
        internal bool abandoned;
        // Which request started the download (0: none), so that a copy tells its download from a later one.
        internal long request;

        public ConfigurationDownload()
        {
            Reset();
        }

        public void Reset()
        {
            busy = false;
            total = 0;
            received = 0;
            progress = 0f;
            state = (int)EDownloadState.NoError;
            status = string.Empty;
            localPath = string.Empty;
            digest = string.Empty;
            expectedDigest = string.Empty;
            changed = false;
            sizeKnown = false;
            request = 0;
        }

        public bool IsComplete
        {
            get { return !busy; }
        }

        public long Total
        {
            get { return total; }
        }

        public long Received
        {
            get { return received; }
        }

        public float Progress
        {
            get { return progress; }
        }

        public int State
        {
            get { return state; }
        }

        public string Status
        {
            get { return status; }
        }

        public string LocalPath
        {
            get { return localPath; }
        }

        public string Digest
        {
            get { return digest; }
        }

        public string ExpectedDigest
        {
            get { return expectedDigest; }
        }

        public TcpClientUqam.IDownloadConfiguration Clone()
        {
            ConfigurationDownload copy = new ConfigurationDownload();
            copy.status = status;
            copy.localPath = localPath;
            copy.digest = digest;
            copy.expectedDigest = expectedDigest;
            copy.busy = busy;
            copy.total = total;
            copy.received = received;
            copy.progress = progress;
            copy.state = state;
            copy.changed = changed;
            copy.sizeKnown = sizeKnown;
            copy.abandoned = abandoned;
            copy.request = request;
            return copy;
        }
    }
}
