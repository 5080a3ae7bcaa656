using System;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Threading;
using qor.Zorva;

/// <summary>
/// varav-client-console --host HOST[:PORT] [--data FOLDER] [--keys FOLDER] [--user NAME] [--seconds N] [--save-only]
///
/// Without --data or --keys it uses the player's own folders (qorKeptPlaces), as the player names them.
///
/// With --save-only it stores the connection profile (named after the host) in the local database
/// of FOLDER, the way the client stores one, and exits 0 without connecting. Otherwise it runs the home client's driver on the console's main thread: connects, pumps the session's
/// events once per 16 ms frame, lets the driver download the configuration into FOLDER, prints
/// every event, and exits 0 once the configuration is installed or found current, 1 with the reason
/// on stderr when a download ends without installing one or the time is up first. A download cut
/// short by a lost connection is tried again in the next session, as the player does.
/// The password, if the server wants one, comes from the environment variable
/// VARAV_CLIENT_PASSWORD, never from the command line, where other users could read it; without
/// it a connection uses the password stored in FOLDER's profile of that host and user. A login the
/// server does not accept ends the run at once. --debug prints every frame the server sends.
/// </summary>
public static class ClientConsole
{
    const string PasswordVariable = "VARAV_CLIENT_PASSWORD";
    const int FrameMilliseconds = 16;
    const int DownloadPrintSteps = 4;

    public static int Main(string[] args)
    {
        int code = Run(args);
        Console.Out.Flush();
        Console.Error.Flush();
        // Returning from Main lets the runtime wait, now and then for up to a minute, for an idle
        // thread-pool thread of the closed sockets to retire; a finished client has nothing left to wait for.
        Environment.Exit(code);
        return code;
    }

    static int Run(string[] args)
    {
        if (args.Length == 3 && args[0] == PlanSweep.Flag)
            return PlanSweep.Run(args[1], args[2]);
        if (args.Length == 6 && args[0] == PlanSweep.Flag && args[3] == PlanSweep.ScaleOneFlag)
        {
            int part, parts;
            if (!int.TryParse(args[4], NumberStyles.None, CultureInfo.InvariantCulture, out part) ||
                !int.TryParse(args[5], NumberStyles.None, CultureInfo.InvariantCulture, out parts) || parts < 1)
            {
                Console.Error.WriteLine(PlanSweep.Flag + " " + PlanSweep.ScaleOneFlag + ": PART and PARTS are whole numbers, PARTS 1 or more");
                return 2;
            }
            return PlanSweep.Run(args[1], args[2], part, parts);
        }
        string host = null, data = null, keys = null, user = "demo";
        int seconds = 30;
        bool saveOnly = false, debug = false;
        if (Array.IndexOf(args, "--help") >= 0 || Array.IndexOf(args, "-h") >= 0)
        {
            PrintUsage(Console.Out);
            return 0;
        }
        for (int i = 0; i < args.Length; i += 2)
        {
            string flag = args[i];
            if (flag == SaveOnlyFlag || flag == DebugFlag)
            {
                if (flag == SaveOnlyFlag)
                    saveOnly = true;
                else
                    debug = true;
                --i;
                continue;
            }
            if (i + 1 >= args.Length)
                return Usage(Array.IndexOf(ValueFlags, flag) >= 0 ? "missing value for " + flag : "unknown option " + flag);
            string value = args[i + 1];
            switch (flag)
            {
                case "--host":
                    if (!IsHostAndPort(value))
                        return Usage("bad value for --host: \"" + value + "\" (a host name or address, then :PORT from 1 to 65535 if given)");
                    host = value;
                    break;
                case "--data":
                case "--keys":
                case "--user":
                    if (value.Length == 0)
                        return Usage("empty value for " + flag);
                    if (flag == "--data")
                        data = value;
                    else if (flag == "--keys")
                        keys = value;
                    else
                        user = value;
                    break;
                case "--seconds":
                    if (!int.TryParse(value, NumberStyles.None, CultureInfo.InvariantCulture, out seconds) || seconds < 1 ||
                        seconds > MaximumSeconds)
                        return Usage("bad value for --seconds: " + value + " (whole seconds from 1 to " + MaximumSeconds + ")");
                    break;
                default: return Usage("unknown option " + flag);
            }
        }
        if (host == null)
            return Usage("--host is needed");
        // Without --data or --keys, the player's own folders, named as the player names them.
        string noPlace = null;
        if (data == null)
            data = qorKeptPlaces.DocumentsFolder(out noPlace);
        if (keys == null && noPlace == null)
            keys = qorKeptPlaces.KeyFolder(out noPlace);
        if (noPlace != null)
            return Failure(noPlace + " (give --data and --keys)");

        // No engine here to say a debug-log value it can't take.
        qorSettings.Text("VARAV_DEBUG_LOG");
        // Unset is refused: an empty password stored without a word locks the client out later.
        string password = qorSettings.TextOrNull(PasswordVariable);
        if (password == null && saveOnly)
            return Usage(PasswordVariable + " is not set: it holds the password to store (empty for none)");

        string dataFolder, keyFolder;
        try
        {
            dataFolder = Path.GetFullPath(data);
            keyFolder = Path.GetFullPath(keys);
            // Without a password the stored profile's is the one: a folder without a store has none,
            // said at once rather than after a login the server turns down.
            if (password == null && !File.Exists(qorLocalDatabase.PathIn(dataFolder)))
                return Usage(NoPasswordText(data, user, host));
            // A file where the folder or one of its parents goes: said in our words, naming it.
            for (string at = dataFolder; !string.IsNullOrEmpty(at); at = Path.GetDirectoryName(at))
            {
                if (File.Exists(at))
                    return Failure("--data " + data + ": " + (at == dataFolder ? "a file, not a folder" : "cannot be made (" + at + " is a file)"));
                if (Directory.Exists(at))
                    break;
            }
            Directory.CreateDirectory(dataFolder);
        }
        catch (Exception e)
        {
            return Failure("--data " + data + ": " + e.Message);
        }
        // Lines of the client's classes: on stdout while connecting, where they tell what happens;
        // a store's or a key's failure is said once, in the line that ends the program.
        qorUtility.LogSink = message => Console.WriteLine("log " + message);
        qorUtility.ErrorSink = message => { };
        // A key set aside is no failure, but what it cost is said.
        qorUtility.WarningSink = message =>
        {
            if (message.ToString().StartsWith(qorPasswordProtector.SetAsideStart, StringComparison.Ordinal))
                Console.Error.WriteLine("varav-client-console: " + message);
        };
        qorUtility.PersistentDataPathSource = () => dataFolder;
        qorPasswordProtector.KeyFolderSource = () => keyFolder;
        qorLocalDatabase.DatabasePath = qorLocalDatabase.PathIn(dataFolder);

        if (!qorLocalDatabase.CreateTables() && saveOnly)
            return Failure("nothing saved: " + Reason(qorLocalDatabase.RecoveryNotice));

        if (password == null)
        {
            // A check stores nothing: a key that is not there is said as such, never made anew
            // (a new key reads no stored password, and the server would be blamed for it).
            qorPasswordProtector.MakesKey = false;
            qorServerProfileRecord found = null;
            foreach (qorServerProfileRecord profile in qorLocalDatabase.LoadServerProfiles())
                if (SameServer(profile.Address, host) && profile.User == user && profile.Password != null)
                    found = profile;
            if (found == null)
                return Usage(NoPasswordText(data, user, host));
            // A key that is not a key (a dangling link, a folder) is said as what it is.
            if (found.PasswordUnreadable && qorPasswordProtector.KeyFailure != null)
                return Failure(qorPasswordProtector.KeyFailure + "; the stored password of user " + user + " at " + host + " can't be read without it");
            if (found.PasswordUnreadable)
                return Failure(File.Exists(qorPasswordProtector.KeyFilePath)
                    ? "the stored password of user " + user + " at " + host + " can't be read with the key " +
                          qorPasswordProtector.KeyFilePath + " (store it again with --save-only)"
                    : "--keys " + keys + ": no password key file there (" + qorPasswordProtector.KeyFilePath +
                          "); the stored password of user " + user + " at " + host + " can't be read without it");
            password = found.Password;
        }
        // Only --save-only stores a profile: a check's connection with a mistyped password must not
        // replace the stored one.
        else if (saveOnly)
        {
            bool saved = qorLocalDatabase.SaveServerProfile(new qorServerProfileRecord
            {
                Name = host, Address = host, User = user, Password = password, Selected = 1,
            });
            if (!saved)
                return Failure("nothing saved: " + Reason(qorLocalDatabase.LastFailure));
            // The profile, never its password, is what the caller may see.
            Console.WriteLine("saved profile " + host + " for " + user);
            return 0;
        }
        qorUtility.ErrorSink = null;
        qorUtility.WarningSink = null;

        string availablePath = null;
        TcpClientUqam.IDownloadConfiguration finished = null;
        bool rejected = false;
        var driver = new DriverUqam(true, true);
        driver.Connecting += d => Console.WriteLine("connecting " + host);
        driver.Disconnected += d => Console.WriteLine("disconnected");
        driver.StateChanged += (d, state, argument) =>
        {
            Console.WriteLine("state " + state + " " + argument);
            rejected = rejected || state == TcpClient.EState.Rejected;
        };
        driver.ConnectionChanged += (d, type, state, argument) =>
            Console.WriteLine("connection " + type + " " + state + " " + argument);
        // A line as a download starts, one a quarter of the way and one at its end, not one a piece.
        int printedQuarter = -1;
        driver.DownloadProgress += (d, download) =>
        {
            int quarter = (int)(download.Progress * DownloadPrintSteps);
            if (!download.IsComplete && quarter == printedQuarter)
                return;
            printedQuarter = download.IsComplete ? -1 : quarter;
            Console.WriteLine(string.Format(CultureInfo.InvariantCulture,
                "download {0} {1} {2}/{3} {4:0.00} {5}", download.IsComplete ? "complete" : "running",
                (EDownloadState)download.State, download.Received, download.Total, download.Progress, download.Status));
        };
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
        // The frames' bytes are for whoever debugs the protocol, not for a check that the server answers.
        if (debug)
        {
            driver.FrameReceived += (d, frame) =>
            {
                var wire = frame as WireFrame;
                Console.WriteLine("frame " + (wire != null ? wire.ToString(32) : frame.ToString()));
            };
        }

        driver.Connect(host, ServerLinkConstants.DefaultPort, user, password);
        password = null;
        var watch = Stopwatch.StartNew();
        // An installed download is announced in the same pump call that reports its end. A download
        // the lost connection cut short, or one given up as it heard nothing, is no answer of the
        // server's: as in the player, the session is rebuilt and the driver tries again after its
        // wait, while the time lasts. Any other end is the server's answer and ends the run.
        while (availablePath == null && !rejected && watch.Elapsed.TotalSeconds < seconds)
        {
            driver.PumpEvents();
            if (availablePath == null && finished != null && finished.Status != TcpClientUqam.CutShortText &&
                finished.Status != TcpClientUqam.DownloadStalledText)
                break;
            Thread.Sleep(FrameMilliseconds);
        }
        driver.Disconnect();
        // Trying again with the same password would only be turned down again.
        if (rejected && availablePath == null)
            return Failure("the server did not accept user " + user + " with " +
                           (qorSettings.TextOrNull(PasswordVariable) != null ? PasswordVariable : "the stored password"));
        if (availablePath == null)
        {
            Console.Error.WriteLine(finished != null
                ? "no configuration installed: " + (EDownloadState)finished.State + ", " + DownloadEnd(finished)
                : "varav-client-console: no configuration within " + seconds + " s");
            return 1;
        }
        qorStoredFileRecord record = qorLocalDatabase.LoadStoredFile(driver.ConfigurationName);
        Console.WriteLine("stored " + driver.ConfigurationName + " digest " + (record != null ? record.Digest : "none"));
        string plan = qorConfigurationReader.ReadText(availablePath);
        Console.WriteLine("plan description " + plan.Length + " characters");
        return 0;
    }

    // How the download ended, a full disk in this client's words: the runtime's ("Disk full. Path
    // ...", after our words that already name the file) would name the download's file twice.
    static string DownloadEnd(TcpClientUqam.IDownloadConfiguration download)
    {
        string status = download.Status ?? string.Empty;
        if (!status.StartsWith(TcpClientUqam.StoreFailedText, StringComparison.Ordinal))
            return status;
        string reason = status.Substring(TcpClientUqam.StoreFailedText.Length);
        foreach (string full in DiskFullWords)
            if (reason.IndexOf(full, StringComparison.OrdinalIgnoreCase) >= 0)
                return TcpClientUqam.StoreFailedText + download.LocalPath + qorLocalDatabase.NoRoomSuffix;
        return status;
    }

    // What the runtimes say of a write that found no room (Mono's IOException, the system's ENOSPC).
    static readonly string[] DiskFullWords = { "disk full", "no space left" };

    static readonly string[] ValueFlags = { "--host", "--data", "--keys", "--user", "--seconds" };
    const int MaximumSeconds = 86400;

    // HOST or HOST:PORT: a host without spaces or colons, a port of digits from 1 to 65535.
    static bool IsHostAndPort(string value)
    {
        int colon = value.LastIndexOf(':');
        string name = colon < 0 ? value : value.Substring(0, colon);
        if (name.Length == 0 || name.IndexOf(':') >= 0)
            return false;
        foreach (char c in name)
            if (char.IsWhiteSpace(c) || char.IsControl(c))
                return false;
        if (colon < 0)
            return true;
        int port;
        return int.TryParse(value.Substring(colon + 1), NumberStyles.None, CultureInfo.InvariantCulture, out port) &&
               port >= 1 && port <= 65535;
    }
    // One server whether or not its address names the default port: "h" and "h:18000" alike.
    static bool SameServer(string stored, string host)
    {
        return stored != null && WithPort(stored) == WithPort(host);
    }

    static string WithPort(string address)
    {
        return address.LastIndexOf(':') < 0
            ? address + ":" + ServerLinkConstants.DefaultPort.ToString(CultureInfo.InvariantCulture) : address;
    }

    const string SaveOnlyFlag = "--save-only";
    const string DebugFlag = "--debug";

    static string NoPasswordText(string data, string user, string host)
    {
        return PasswordVariable + " is not set and " + data + " holds no profile of user " + user + " at " + host +
               " (store one with --save-only)";
    }

    static void PrintUsage(TextWriter output)
    {
        output.WriteLine("usage: varav-client-console --host HOST[:PORT] [--data FOLDER] [--keys FOLDER] [options]");
        output.WriteLine("  --host HOST[:PORT]   the home server to connect to");
        output.WriteLine("  --data FOLDER        the folder the configuration is downloaded into (made when missing;");
        output.WriteLine("                       default the player's own, $XDG_DATA_HOME/varav or ~/.local/share/varav)");
        output.WriteLine("  --keys FOLDER        the folder of the key that protects stored passwords (default the");
        output.WriteLine("                       player's own, $XDG_CONFIG_HOME/varav-keys or ~/.config/varav-keys)");
        output.WriteLine("  --user NAME          the user to log in as (default demo)");
        output.WriteLine("  --seconds N          give up after N seconds (default 30)");
        output.WriteLine("  --save-only          only store the profile in the folder's database, do not connect");
        output.WriteLine("  --debug              also print every frame the server sends");
        output.WriteLine("  --help               print this and exit");
        output.WriteLine("The password comes from the environment variable " + PasswordVariable + ", never from the");
        output.WriteLine("command line; with --save-only it must be set (to an empty text for a server without one);");
        output.WriteLine("without it a connection uses the password of the profile stored for the host and user.");
        output.WriteLine("varav-client-console " + PlanSweep.Flag + " DESCRIPTION OUT [" + PlanSweep.ScaleOneFlag + " PART PARTS] writes the plan description");
        output.WriteLine("with an area more for each kind and way of drawing it at the plan check's bounds, each filled to");
        output.WriteLine("what an area may hold;");
        output.WriteLine("with scale-1 PART PARTS, an area more for each kind at scale 1 instead, of the PART-th of PARTS runs of the kinds.");
    }

    static string Reason(string notice)
    {
        // SQLite's own words for a full disk ("database or disk is full", after the wrapper's
        // "Insertion failed because the database is full") name neither the file nor the cause.
        if (notice.IndexOf("disk is full", StringComparison.Ordinal) >= 0)
            return qorLocalDatabase.DatabasePath + ": no room left on its disk";
        return notice.StartsWith(qorLocalDatabase.CannotSaveNotice, StringComparison.Ordinal)
            ? notice.Substring(qorLocalDatabase.CannotSaveNotice.Length) : notice;
    }

    // One line on stderr and status 1: the run could not do what it was asked.
    static int Failure(string problem)
    {
        Console.Error.WriteLine("varav-client-console: " + problem.Replace("\r\n", " ").Replace('\n', ' '));
        return 1;
    }

    static int Usage(string problem)
    {
        Console.Error.WriteLine("varav-client-console: " + problem);
        PrintUsage(Console.Error);
        return 2;
    }
}
