using System.IO;
using NUnit.Framework;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>A folder where the configuration file goes is set aside whole, and the download installed.</summary>
    [TestFixture]
    public class DriverPlaceTest
    {
        [Test]
        public void AFolderAtTheConfigurationsPlaceIsSetAsideWithOneLineAndTheFileInstalled()
        {
            using (var server = new HomeServerProcess())
            using (var h = new DriverHarness())
            using (var log = new LogCapture())
            {
                string path = h.ConfigurationPath("demo");
                Directory.CreateDirectory(path);
                File.WriteAllText(Path.Combine(path, "keep"), "kept");
                h.Driver.Connect(server.HostText, 18000, "anna", "pw");
                Assert.IsTrue(h.PumpUntil(() => h.Count("available") == 1), string.Join(", ", h.Events));
                Assert.IsTrue(File.Exists(path), "installed");
                Assert.IsNotNull(qorLocalDatabase.LoadStoredFile("demo"));
                string[] aside = Directory.GetDirectories(h.DataFolder, "demo.config.db" + qorConfigurationCheck.BrokenSuffix + "*");
                Assert.AreEqual(1, aside.Length);
                Assert.AreEqual("kept", File.ReadAllText(Path.Combine(aside[0], "keep")), "set aside whole");
                Assert.AreEqual(1, log.Lines.FindAll(l => l.Contains("a folder stood where the configuration file goes (demo.config.db); it is set aside as " +
                                                                      Path.GetFileName(aside[0]))).Count, string.Join("\n", log.Lines.ToArray()));
            }
        }
    }
}
