namespace qor.Zorva
{
    /// <summary>A second kind of download record, created with every connection; nothing fills it.</summary>
    public class ResourceDownload : IResourceDownload
    {
        const long DefaultE = 524288;

        string status;
        string a, b, c, d;
        bool busy;
        long e, f, g, h;
        float progress;
        int state;

        public ResourceDownload()
        {
            Reset();
        }

        public void Reset()
        {
            status = a = b = c = d = string.Empty;
            busy = false;
            e = DefaultE;
            f = g = h = 0;
            progress = 0f;
            state = (int)EDownloadState.NoError;
        }

        public bool IsComplete
        {
            get { return !busy; }
        }

        public int State
        {
            get { return state; }
        }

        public string Status
        {
            get { return status; }
        }

        public long H
        {
            get { return h; }
        }

        public long F
        {
            get { return f; }
        }

        public long E
        {
            get { return e; }
        }

        public long G
        {
            get { return g; }
        }

        public string B
        {
            get { return b; }
        }

        public float Progress
        {
            get { return progress; }
        }

        public string A
        {
            get { return a; }
        }

        public string C
        {
            get { return c; }
        }

        public string D
        {
            get { return d; }
        }

        public IResourceDownload Clone()
        {
            return (ResourceDownload)MemberwiseClone();
        }
    }
}
