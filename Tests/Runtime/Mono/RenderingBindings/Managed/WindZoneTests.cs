using System;
using NUnit.Framework;
using VaravEngine;
using Object = VaravEngine.Object;

namespace VaravTests
{
    [TestFixture]
    public class WindZoneTests
    {
        // Each value reaches its own field and comes back as given, out-of-range ones too.
        [Test]
        public void EveryValueIsStoredAsGiven()
        {
            GameObject holder = new GameObject("wind");
            try
            {
                WindZone zone = holder.AddComponent<WindZone>();
                zone.mode = WindZoneMode.Spherical;
                zone.radius = -4;
                zone.windMain = 2.5f;
                zone.windTurbulence = 0.25f;
                zone.windPulseMagnitude = 3;
                zone.windPulseFrequency = 0.125f;
                Assert.AreEqual(WindZoneMode.Spherical, zone.mode);
                Assert.AreEqual(new[] { -4.0f, 2.5f, 0.25f, 3.0f, 0.125f },
                    new[] { zone.radius, zone.windMain, zone.windTurbulence, zone.windPulseMagnitude, zone.windPulseFrequency });
                zone.mode = (WindZoneMode)7;
                Assert.AreEqual(7, (int)zone.mode);
                Assert.AreSame(zone, holder.GetComponent<WindZone>());
            }
            finally
            {
                Object.DestroyImmediate(holder);
            }
        }

        [Test]
        public void AZoneWithoutItsEngineObjectRaises()
        {
            Assert.Throws<NullReferenceException>(() => { float f = new WindZone().windMain; });
            Assert.Throws<NullReferenceException>(() => new WindZone().mode = WindZoneMode.Directional);
        }
    }
}
