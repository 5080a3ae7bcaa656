using VaravEngine;

namespace RenderingScripts
{
    public static class LightProbeCases
    {
        public static string Interpolate(LightProbes probes, int length)
        {
            float[] coefficients = length < 0 ? null : new float[length];
            return Trace.Raises(() => probes.GetInterpolatedLightProbe(new Vector3(0, 0, 0), null, coefficients));
        }

        // The internal call itself, without probes: the array is checked first.
        public static string InterpolateWithoutProbes(LightProbes probes, int length)
        {
            float[] coefficients = length < 0 ? null : new float[length];
            System.Reflection.MethodInfo call = typeof(LightProbes).GetMethod("INTERNAL_CALL_GetInterpolatedLightProbe",
                System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static);
            try
            {
                call.Invoke(null, new object[] { null, new Vector3(0, 0, 0), null, coefficients });
                return "ok";
            }
            catch (System.Reflection.TargetInvocationException e)
            {
                return e.InnerException.GetType().FullName + ":" + e.InnerException.Message;
            }
        }

        public static string SetCoefficients(LightProbes probes, int length)
        {
            float[] coefficients = length < 0 ? null : new float[length];
            return Trace.Raises(() => probes.coefficients = coefficients) + " " + probes.coefficients.Length;
        }

        public static string Empty(LightProbes probes)
        {
            return probes.count + " " + probes.cellCount + " " + probes.positions.Length + " " + probes.coefficients.Length;
        }

        public static string Mode(int mode)
        {
            return Trace.Raises(() => LightmapSettings.lightmapsMode = (LightmapsMode)mode) + " " + (int)LightmapSettings.lightmapsMode;
        }

        public static string ColorSpaceStays()
        {
            ColorSpace before = LightmapSettings.bakedColorSpace;
            LightmapSettings.bakedColorSpace = before == ColorSpace.Gamma ? ColorSpace.Linear : ColorSpace.Gamma;
            return (LightmapSettings.bakedColorSpace == before).ToString();
        }

        // The second entry has no textures; a null element in the middle refuses the whole list.
        public static string Lightmaps()
        {
            Texture2D first = new Texture2D(4, 4);
            LightmapData lit = new LightmapData();
            lit.lightmap = first;
            LightmapSettings.lightmaps = new LightmapData[] { lit, new LightmapData() };
            string refused = Trace.Raises(() => LightmapSettings.lightmaps = new LightmapData[] { new LightmapData(), null });
            LightmapData[] read = LightmapSettings.lightmaps;
            return read.Length + " " + (read[0].lightmap == first) + " " + ((object)read[0].indirectLightmap == null) + " " +
                ((object)read[1].lightmap == null) + " " + ((object)read[1].indirectLightmap == null) + " " + refused;
        }

        public static string Probes(LightProbes probes)
        {
            LightmapSettings.lightProbes = probes;
            bool same = LightmapSettings.lightProbes == probes;
            LightmapSettings.lightProbes = null;
            return same + " " + ((object)LightmapSettings.lightProbes == null);
        }
    }
}
