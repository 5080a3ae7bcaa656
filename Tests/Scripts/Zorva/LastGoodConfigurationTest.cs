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

        [Test]
        public void AKeptFileThatFailsTheCheckIsNotShownAndIsDeleted()
        {
            using (var h = new DriverHarness())
            using (new LogCapture())
            {
                string installed = h.ConfigurationPath("demo");
                string kept = installed + DriverUqam.LastGoodSuffix;
                Assert.IsNull(DriverUqam.LastGoodConfiguration(installed), "none kept");
                File.WriteAllBytes(kept, ConfigurationFiles.RandomBytes(5000, 41));
                Assert.IsNull(DriverUqam.LastGoodConfiguration(installed));
                Assert.IsFalse(File.Exists(kept));
                ConfigurationFiles.Write(kept, 43, 4);
                Assert.AreEqual(kept, DriverUqam.LastGoodConfiguration(installed));
            }
        }
    }
}
