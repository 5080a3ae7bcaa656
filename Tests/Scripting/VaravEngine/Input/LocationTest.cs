using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Platform
{
    // The location service over the shell's location manager and its delegate.
    [TestFixture]
    public class LocationTest
    {
        const string NotEnabled = "Location service updates are not enabled. Check Handheld.locationServiceStatus before querying last location.\n";

        [SetUp] public void Begin() { InputStore.Begin(); }
        [TearDown] public void End() { InputStore.End(); }

        [Test]
        public void BeforeAnyFixLastDataPrintsTheNoticeAndIsZero()
        {
            LocationInfo none = Input.locationService.lastData;
            Assert.AreEqual(NotEnabled, InputStore.ConsoleText());
            Assert.AreEqual(0.0, none.timestamp);
            Assert.AreEqual(new float[5], new[] { none.latitude, none.longitude, none.altitude, none.horizontalAccuracy, none.verticalAccuracy });
            Assert.AreEqual(LocationServiceStatus.Stopped, Input.locationService.status);
        }

        [Test]
        public void StopWhileInitializingLeavesItInitializing()
        {
            LocationService location = Input.locationService;
            location.Start();
            Assert.AreEqual(LocationServiceStatus.Initializing, location.status);
            location.Stop();
            Assert.AreEqual(LocationServiceStatus.Initializing, location.status);
        }

        [Test]
        public void AFixReadsBackAllSixFieldsAndStopEndsIt()
        {
            LocationService location = Input.locationService;
            location.Start(100f);
            InputStore.Fix(1.7e9, 46.25, 7.5, 500, 3, 4);
            Assert.AreEqual(LocationServiceStatus.Running, location.status);

            LocationInfo fix = location.lastData;
            Assert.AreEqual("", InputStore.ConsoleText(), "running: no notice");
            Assert.AreEqual(1.7e9, fix.timestamp);
            Assert.AreEqual(46.25f, fix.latitude);
            Assert.AreEqual(7.5f, fix.longitude);
            Assert.AreEqual(500f, fix.altitude);
            Assert.AreEqual(3f, fix.horizontalAccuracy);
            Assert.AreEqual(4f, fix.verticalAccuracy);

            location.Stop();
            Assert.AreEqual(LocationServiceStatus.Stopped, location.status);
            Assert.AreEqual(46.25f, location.lastData.latitude, "the stored fix stays");
            Assert.AreEqual(NotEnabled, InputStore.ConsoleText());
        }
    }
}
