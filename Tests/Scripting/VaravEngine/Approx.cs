using NUnit.Framework;
using VaravEngine;

namespace VaravTests
{
    static class Approx
    {
        public static void AreEqual(float expected, float actual, float tolerance, string what)
        {
            Assert.AreEqual(expected, actual, tolerance, what);
        }

        public static void AreEqual(Vector3 expected, Vector3 actual, float tolerance)
        {
            Assert.AreEqual(expected.x, actual.x, tolerance, "x of " + actual.ToString("R"));
            Assert.AreEqual(expected.y, actual.y, tolerance, "y of " + actual.ToString("R"));
            Assert.AreEqual(expected.z, actual.z, tolerance, "z of " + actual.ToString("R"));
        }

        public static void AreEqual(Quaternion expected, Quaternion actual, float tolerance)
        {
            Assert.AreEqual(expected.x, actual.x, tolerance, "x of " + actual.ToString("R"));
            Assert.AreEqual(expected.y, actual.y, tolerance, "y of " + actual.ToString("R"));
            Assert.AreEqual(expected.z, actual.z, tolerance, "z of " + actual.ToString("R"));
            Assert.AreEqual(expected.w, actual.w, tolerance, "w of " + actual.ToString("R"));
        }

        public static int Bits(float f)
        {
            return System.BitConverter.ToInt32(System.BitConverter.GetBytes(f), 0);
        }

        public static float FromBits(int bits)
        {
            return System.BitConverter.ToSingle(System.BitConverter.GetBytes(bits), 0);
        }
    }
}
