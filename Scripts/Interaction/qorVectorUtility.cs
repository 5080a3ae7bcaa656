using VaravEngine;

/// <summary>
/// Number and colour conversions, a gradient lookup and aspect-preserving size fitting. Plain
/// arithmetic except <see cref="RandomColor"/>, which draws from the engine's generator.
/// </summary>
public static class qorVectorUtility
{
    /// <summary>
    /// Rounds to a multiple of step. The quotient is truncated towards zero, so a negative value's
    /// remainder is never half a step and it rounds towards zero: (-1.7, 1) gives -1.
    /// </summary>
    public static double RoundToStep(double value, double step)
    {
        long quotient = (long)(value / step);
        double rounded = quotient * step;
        if (value - rounded >= step / 2.0)
            rounded += step;
        return rounded;
    }

    /// <summary>Where value lies between low and high as a fraction; not clamped.</summary>
    public static double InverseLerp(double value, double low, double high)
    {
        return (value - low) / (high - low);
    }

    /// <summary>Unpacks red from the low byte up to alpha in the high byte.</summary>
    public static Color ColorFromUInt(uint packed)
    {
        Color32 bytes = new Color32((byte)(packed & 0xFF), (byte)((packed >> 8) & 0xFF), (byte)((packed >> 16) & 0xFF),
                                    (byte)((packed >> 24) & 0xFF));
        return bytes;
    }

    /// <summary>Packs red into the low byte up to alpha into the high byte.</summary>
    public static uint ColorToUInt(Color32 color)
    {
        return color.r | ((uint)color.g << 8) | ((uint)color.b << 16) | ((uint)color.a << 24);
    }

    public static Color RandomColor()
    {
        float r = Random.Range(0f, 1f);
        float g = Random.Range(0f, 1f);
        float b = Random.Range(0f, 1f);
        float a = Random.Range(0f, 1f);
        return new Color(r, g, b, a);
    }

    /// <summary>
    /// Keys come in pairs (keys[0], keys[1]), (keys[2], keys[3]) ..., each pair blending the colours
    /// of the same indices. The first pair holding t decides; outside every pair the last colour
    /// holds, which is how a bar shows its end colour beyond its range.
    /// </summary>
    public static Color EvaluateGradient(Color[] colours, float[] keys, float t)
    {
        if (colours == null || colours.Length == 0)
            return default(Color);
        if (keys != null)
        {
            int pairs = System.Math.Min(keys.Length, colours.Length);
            for (int i = 0; i + 1 < pairs; i += 2)
            {
                float low = keys[i];
                float high = keys[i + 1];
                if (low <= t && t <= high)
                    return Color.Lerp(colours[i], colours[i + 1], (t - low) / (high - low));
            }
        }
        return colours[colours.Length - 1];
    }

    /// <summary>Shrinks (never grows) a width and height into a box, keeping the aspect ratio.</summary>
    public static Vector3 FitSize(float maxWidth, float maxHeight, float width, float height)
    {
        if (maxWidth < width)
        {
            height = maxWidth / (width / height);
            width = maxWidth;
        }
        if (maxHeight < height)
        {
            width = maxHeight * (width / height);
            height = maxHeight;
        }
        return new Vector3(width, height, 0f);
    }
}
