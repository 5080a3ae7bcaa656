using System.IO;
using NUnit.Framework;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>
    /// The configuration an install replaces is kept beside the new one while the new one's plan
    /// has not been built whole, so that a plan whose build fails gives way to the last one that
    /// built: kept when its own plan was built (or is still being built and nothing is kept yet),
    /// dropped when its build failed, and gone once the new plan is built. The simulator serves a
    /// newer revision over an installed earlier one.
    /// </summary>
    [TestFixture]
    public class LastGoodConfigurationTest
    {
        // What the home said of the installed plan before the newer configuration came, and
        // whether a configuration was kept from an install before.
        struct KeepCase
        {
            public string Name;
            public string Report; // "built", "failed" or "" (its build still runs)
            public bool KeptBefore;
            public string Kept; // "installed", "before" or "" (nothing kept)
        }

        static readonly KeepCase[] Cases =
        {
            new KeepCase { Name = "built", Report = "built", KeptBefore = false, Kept = "installed" },
            new KeepCase { Name = "built over a kept one", Report = "built", KeptBefore = true, Kept = "installed" },
            new KeepCase { Name = "failed", Report = "failed", KeptBefore = false, Kept = "" },
            new KeepCase { Name = "failed over a kept one", Report = "failed", KeptBefore = true, Kept = "before" },
            new KeepCase { Name = "being built", Report = "", KeptBefore = false, Kept = "installed" },
            new KeepCase { Name = "being built over a kept one", Report = "", KeptBefore = true, Kept = "before" },
        };

        static string Md5(string path)
        {
            return ConfigurationFiles.Md5Hex(File.ReadAllBytes(path));
        }

        [Test]
        public void AnInstallKeepsTheReplacedFileOnlyWhileNoBuiltPlanIsKept()
        {
            using (var server = new HomeServerProcess("--config-revision 2"))
            {
                foreach (KeepCase c in Cases)
                {
                    using (var h = new DriverHarness())
                    using (new LogCapture())
                    {
                        string installed = h.ConfigurationPath("demo");
                        string kept = installed + DriverUqam.LastGoodSuffix;
                        ConfigurationFiles.Write(installed, 31, 4);
                        string installedDigest = Md5(installed);
                        qorLocalDatabase.SaveStoredFile(new qorStoredFileRecord { Name = "demo", Digest = installedDigest });
                        string beforeDigest = null;
                        if (c.KeptBefore)
                        {
                            ConfigurationFiles.Write(kept, 37, 4);
                            beforeDigest = Md5(kept);
                        }
                        if (c.Report == "built")
                            h.Driver.ConfigurationBuilt(installed);
                        else if (c.Report == "failed")
                            h.Driver.ConfigurationFailed(installed);
                        if (c.Report == "built")
                            Assert.IsFalse(File.Exists(kept), c.Name + ": a built plan needs nothing kept");

                        h.Driver.Connect(server.HostText, 18000, "anna", "pw");
                        Assert.IsTrue(h.PumpUntil(() => h.Count("available") >= 1), c.Name + ": " + string.Join(", ", h.Events));
                        Assert.AreEqual(h.Driver.ServerDigest, Md5(installed), c.Name + ": the newer one is installed");
                        if (c.Kept == "")
                            Assert.IsFalse(File.Exists(kept), c.Name);
                        else
                            Assert.AreEqual(c.Kept == "installed" ? installedDigest : beforeDigest, File.Exists(kept) ? Md5(kept) : null, c.Name);
                        Assert.AreEqual(c.Kept == "" ? null : kept, DriverUqam.LastGoodConfiguration(installed), c.Name);

                        // The newer plan built whole: nothing is kept.
                        h.Driver.ConfigurationBuilt(installed);
                        Assert.IsFalse(File.Exists(kept), c.Name + ": kept after the new plan was built");
                        h.Driver.Disconnect();
                    }
                }
            }
        }

        // The kept file's verdict asked for at once, or beside the frames through the driver: the
        // same answers, the second given only by the pump (the build that failed is on that thread).
        static string LastGood(DriverHarness h, string installed, bool beside)
        {
            if (!beside)
                return DriverUqam.LastGoodConfiguration(installed);
            bool given = false;
            string found = "not given";
            h.Driver.LastGoodConfiguration(installed, path =>
            {
                given = true;
                found = path;
            });
            Assert.IsFalse(given, "the verdict waits for the pump");
            Assert.IsTrue(h.PumpUntil(() => given), "the verdict is given");
            return found;
        }

        [Test]
        public void AKeptFileThatFailsTheCheckIsNotShownAndIsDeleted()
        {
            foreach (bool beside in new[] { false, true })
                using (var h = new DriverHarness())
                using (new LogCapture())
                {
                    string installed = h.ConfigurationPath("demo");
                    string kept = installed + DriverUqam.LastGoodSuffix;
                    Assert.IsNull(LastGood(h, installed, beside), "none kept");
                    File.WriteAllBytes(kept, ConfigurationFiles.RandomBytes(5000, 41));
                    Assert.IsNull(LastGood(h, installed, beside));
                    Assert.IsFalse(File.Exists(kept));
                    ConfigurationFiles.Write(kept, 43, 4);
                    Assert.AreEqual(kept, LastGood(h, installed, beside));
                }
        }

        // The stored plan for a start without a server, found at once or beside the frames: a file
        // that fails the check is set aside and its record dropped, one that no longer matches its
        // record is passed over, the next sound one is chosen.
        [Test]
        public void TheStoredPlanFoundBesideTheFramesIsTheOneFoundAtOnce()
        {
            foreach (bool beside in new[] { false, true })
                using (var h = new DriverHarness())
                using (new LogCapture())
                {
                    string damaged = h.ConfigurationPath("a");
                    string changed = h.ConfigurationPath("b");
                    string sound = h.ConfigurationPath("c");
                    File.WriteAllBytes(damaged, ConfigurationFiles.RandomBytes(5000, 47));
                    ConfigurationFiles.Write(changed, 53, 4);
                    ConfigurationFiles.Write(sound, 59, 4);
                    // The newest record is tried first.
                    qorLocalDatabase.SaveStoredFile(new qorStoredFileRecord { Name = "c", Digest = Md5(sound) });
                    qorLocalDatabase.SaveStoredFile(new qorStoredFileRecord { Name = "b", Digest = "0123456789abcdef0123456789abcdef" });
                    qorLocalDatabase.SaveStoredFile(new qorStoredFileRecord { Name = "a", Digest = Md5(damaged) });
                    string path = null, digest = null, refused = null;
                    if (beside)
                    {
                        bool given = false;
                        h.Driver.FindLastGoodConfiguration(h.DataFolder, (p, d, r) =>
                        {
                            given = true;
                            path = p;
                            digest = d;
                            refused = r;
                        });
                        Assert.IsFalse(given, "the verdict waits for the pump");
                        Assert.IsTrue(h.Driver.IsChecking, "the driver's events wait for it");
                        Assert.IsTrue(h.PumpUntil(() => given), "the verdict is given");
                    }
                    else
                        path = DriverUqam.FindLastGoodConfiguration(h.DataFolder, out digest, out refused);
                    Assert.AreEqual(sound, path, "beside: " + beside);
                    Assert.AreEqual(Md5(sound), digest);
                    Assert.IsNotNull(refused, "the damaged one's reason");
                    Assert.IsFalse(File.Exists(damaged), "set aside");
                    Assert.IsNull(qorLocalDatabase.LoadStoredFile("a"), "its record dropped");
                    Assert.IsTrue(File.Exists(changed), "one that no longer matches its record stays where it is");
                }
        }
    }
}
