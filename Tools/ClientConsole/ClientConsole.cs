using System;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Threading;
using qor.Zorva;

/// <summary>
/// varav-client-console --host HOST[:PORT] --data FOLDER --keys FOLDER [--user NAME] [--seconds N]
///
/// Runs the home client's driver on the console's main thread: connects, pumps the session's
/// events once per 16 ms frame, lets the driver download the configuration into FOLDER, prints
/// every event, and exits 0 once the configuration is installed or found current, 1 with the reason
/// on stderr when a download ends without installing one or the time is up first.
/// The password, if the server wants one, comes from the environment variable
/// VARAV_CLIENT_PASSWORD, never from the command line, where other users could read it.
/// </summary>
public static class ClientConsole
{
    const string PasswordVariable = "VARAV_CLIENT_PASSWORD";
    const int FrameMilliseconds = 16;

    public static int Main(string[] args)
    {
        string host = null, data = null, keys = null, user = "demo";
        int seconds = 30;
        for (int i = 0; i + 1 < args.Length; i += 2)
        {
            switch (args[i])
            {
                case "--host": host = args[i + 1]; break;
                case "--data": data = args[i + 1]; break;
                case "--keys": keys = args[i + 1]; break;
                case "--user": user = args[i + 1]; break;
                case "--seconds": seconds = int.Parse(args[i + 1], CultureInfo.InvariantCulture); break;
                default: return Usage();
            }
        }
        if (host == null || data == null || keys == null || args.Length % 2 != 0)
            return Usage();

        Directory.CreateDirectory(data);
        string dataFolder = Path.GetFullPath(data);
        string keyFolder = Path.GetFullPath(keys);
        qorUtility.LogSink = message => Console.WriteLine("log " + message);
        qorUtility.PersistentDataPathSource = () => dataFolder;
        qorPasswordProtector.KeyFolderSource = () => keyFolder;
        qorLocalDatabase.DatabasePath = qorLocalDatabase.PathIn(dataFolder);
        qorLocalDatabase.CreateTables();

        string password = Environment.GetEnvironmentVariable(PasswordVariable) ?? string.Empty;
        qorLocalDatabase.SaveServerProfile(new qorServerProfileRecord
        {
            Name = host, Address = host, User = user, Password = password, Selected = 1,
        });

        string availablePath = null;
        TcpClientUqam.IDownloadConfiguration finished = null;
        var driver = new DriverUqam(true, true);
        driver.Connecting += d => Console.WriteLine("connecting " + host);
        driver.Disconnected += d => Console.WriteLine("disconnected");
        driver.StateChanged += (d, state, argument) => Console.WriteLine("state " + state + " " + argument);
        driver.ConnectionChanged += (d, type, state, argument) =>
            Console.WriteLine("connection " + type + " " + state + " " + argument);
        driver.DownloadProgress += (d, download) => Console.WriteLine(string.Format(CultureInfo.InvariantCulture,
            "download {0} {1} {2}/{3} {4:0.00} {5}", download.IsComplete ? "complete" : "running",
            (EDownloadState)download.State, download.Received, download.Total, download.Progress, download.Status));
        driver.DownloadProgress += (d, download) =>
        {
            if (download.IsComplete)
                finished = download;
        };
        driver.ConfigurationAvailable += (d, path, name) =>
        {
            availablePath = path;
            Console.WriteLine("configuration available " + path + " for " + name);
        };
        driver.ConfigurationReady += d => Console.WriteLine("configuration ready");
        driver.FrameReceived += (d, frame) =>
        {
            var wire = frame as WireFrame;
            Console.WriteLine("frame " + (wire != null ? wire.ToString(32) : frame.ToString()));
        };

        driver.Connect(host, ServerLinkConstants.DefaultPort, user, password);
        password = null;
        var watch = Stopwatch.StartNew();
        // An installed download is announced in the same pump call that reports its end.
        while (availablePath == null && finished == null && watch.Elapsed.TotalSeconds < seconds)
        {
            driver.PumpEvents();
            Thread.Sleep(FrameMilliseconds);
        }
        driver.Disconnect();
        if (availablePath == null)
        {
            Console.Error.WriteLine(finished != null
                ? "no configuration installed: " + (EDownloadState)finished.State + ", " + finished.Status
                : "no configuration within " + seconds + " s");
            return 1;
        }
        qorStoredFileRecord record = qorLocalDatabase.LoadStoredFile(driver.ConfigurationName);
        Console.WriteLine("stored " + driver.ConfigurationName + " digest " + (record != null ? record.Digest : "none"));
        string plan = qorConfigurationReader.ReadText(availablePath);
        Console.WriteLine("plan description " + plan.Length + " characters");
        return 0;
    }

    static int Usage()
    {
        Console.Error.WriteLine("usage: varav-client-console --host HOST[:PORT] --data FOLDER --keys FOLDER [--user NAME] [--seconds N]");
        return 2;
    }
}
