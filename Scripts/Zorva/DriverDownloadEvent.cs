namespace qor.Zorva
{
    public class DriverDownloadEvent : DriverEvent
    {
        const string CompleteText = "complete";
        const string RunningText = "running";

        TcpClientUqam.IDownloadConfiguration download;

        /// <summary>Keeps a copy: the live record goes on changing on the socket threads.</summary>
        public DriverDownloadEvent(TcpClientUqam.IDownloadConfiguration download)
            : base(DriverEventKind.Download)
        {
            this.download = download != null ? download.Clone() : null;
        }

        public TcpClientUqam.IDownloadConfiguration Download
        {
            get { return download; }
        }

        /// <summary>Takes a later report of the same download in place of this one, while queued.</summary>
        internal void Supersede(DriverDownloadEvent later)
        {
            download = later.download;
        }

        public override DriverDownloadEvent AsDownloadEvent()
        {
            return this;
        }

        public override string ToString()
        {
            if (download == null)
                return base.ToString();
            string sep = TcpClient.TextSeparator;
            return base.ToString() + TcpClient.TextOpen + (download.IsComplete ? CompleteText : RunningText) + sep +
                (EDownloadState)download.State + sep + download.Status + sep + download.Total + sep +
                download.Received + sep + download.Progress + sep + download.LocalPath + sep + download.Digest +
                sep + download.ExpectedDigest + TcpClient.TextClose;
        }
    }
}
