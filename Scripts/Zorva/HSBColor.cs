using System;
using System.Globalization;
using VaravEngine;

/// <summary>
/// A colour as hue, saturation, brightness and alpha, each a fraction 0 to 1 (hue 0 and 1 are both
/// red). Conversions to and from red-green-blue-alpha are exact for the primaries, and alpha is
/// carried through unchanged. No range is enforced.
///
/// The red-green-blue-alpha side is the engine's colour or its four components; both forms are plain
/// arithmetic, so the type also runs under plain mono.
/// </summary>
public struct HSBColor
{
    public float hue;
    public float saturation;
    public float brightness;
    public float alpha;

    const float DegreesToTurns = 1f / 360f;
    const string HueLabel = "H: ";
    const string SaturationLabel = ", S: ";
    const string BrightnessLabel = ", B: ";
    const string SelfTestLabel = "HSBColor self-test: ";

    public HSBColor(float hue, float saturation, float brightness, float alpha)
    {
        this.hue = hue;
        this.saturation = saturation;
        this.brightness = brightness;
        this.alpha = alpha;
    }

    public HSBColor(float hue, float saturation, float brightness)
        : this(hue, saturation, brightness, 1f)
    {
    }

    public HSBColor(Color color)
    {
        this = FromRgba(color);
    }

    public static HSBColor FromRgba(Color color)
    {
        return FromRgba(color.r, color.g, color.b, color.a);
    }

    public static HSBColor FromRgba(float r, float g, float b, float a)
    {
        var result = new HSBColor(0f, 0f, 0f, a);
        float max = Math.Max(r, Math.Max(g, b));
        if (!(max > 0f))
            return result;
        float min = Math.Min(r, Math.Min(g, b));
        float dif = max - min;
        float degrees = 0f;
        if (max > min)
        {
            if (g == max)
                degrees = (b - r) / dif * 60f + 120f;
            else if (b == max)
                degrees = (r - g) / dif * 60f + 240f;
            else if (g < b)
                degrees = (g - b) / dif * 60f + 360f;
            else
                degrees = (g - b) / dif * 60f;
            if (degrees < 0f)
                degrees += 360f;
        }
        result.hue = degrees * DegreesToTurns;
        result.saturation = dif / max;
        result.brightness = max;
        return result;
    }

    public static void ToRgba(HSBColor color, out float r, out float g, out float b, out float a)
    {
        float v = color.brightness;
        r = g = b = v;
        float s = color.saturation;
        if (s != 0f)
        {
            float max = v;
            float dif = v * s;
            float min = v - dif;
            float h = color.hue * 360f;
            if (h < 60f)
            {
                r = max;
                g = h * dif / 60f + min;
                b = min;
            }
            else if (h < 120f)
            {
                r = -(h - 120f) * dif / 60f + min;
                g = max;
                b = min;
            }
            else if (h < 180f)
            {
                r = min;
                g = max;
                b = (h - 120f) * dif / 60f + min;
            }
            else if (h < 240f)
            {
                r = min;
                g = -(h - 240f) * dif / 60f + min;
                b = max;
            }
            else if (h < 300f)
            {
                r = (h - 240f) * dif / 60f + min;
                g = min;
                b = max;
            }
            else if (h <= 360f)
            {
                r = max;
                g = min;
                b = -(h - 360f) * dif / 60f + min;
            }
            else
            {
                r = g = b = 0f;
            }
        }
        r = ClampToUnitRange(r);
        g = ClampToUnitRange(g);
        b = ClampToUnitRange(b);
        a = color.alpha;
    }

    public void ToRgba(out float r, out float g, out float b, out float a)
    {
        ToRgba(this, out r, out g, out b, out a);
    }

    public static Color ToRgba(HSBColor color)
    {
        float r, g, b, a;
        ToRgba(color, out r, out g, out b, out a);
        return new Color(r, g, b, a);
    }

    public Color ToRgba()
    {
        return ToRgba(this);
    }

    /// <summary>
    /// Goes round the hue circle the short way. A black end gives neither hue nor saturation, a grey
    /// end no hue. t is clamped to 0..1.
    /// </summary>
    public static HSBColor Interpolate(HSBColor a, HSBColor b, float t)
    {
        float h, s;
        if (a.brightness == 0f)
        {
            h = b.hue;
            s = b.saturation;
        }
        else if (b.brightness == 0f)
        {
            h = a.hue;
            s = a.saturation;
        }
        else
        {
            if (a.saturation == 0f)
                h = b.hue;
            else if (b.saturation == 0f)
                h = a.hue;
            else
                h = WrapDegrees(LerpAngle(a.hue * 360f, b.hue * 360f, t)) / 360f;
            s = Lerp(a.saturation, b.saturation, t);
        }
        return new HSBColor(h, s, Lerp(a.brightness, b.brightness, t), Lerp(a.alpha, b.alpha, t));
    }

    public string Describe()
    {
        CultureInfo f = CultureInfo.InvariantCulture;
        return HueLabel + hue.ToString("G7", f) + SaturationLabel + saturation.ToString("G7", f) +
            BrightnessLabel + brightness.ToString("G7", f);
    }

    public override string ToString()
    {
        return Describe();
    }

    /// <summary>Logs the conversions of a few known colours, for a look by hand.</summary>
    public static void SelfTest()
    {
        float[][] colours =
        {
            new[] { 1f, 0f, 0f, 1f },
            new[] { 0f, 1f, 0f, 1f },
            new[] { 0f, 0f, 1f, 1f },
            new[] { 0.5f, 0.5f, 0.5f, 1f },
            new[] { 1f, 1f, 1f, 1f },
            new[] { 0.4f, 1f, 0.84f, 1f },
        };
        foreach (float[] c in colours)
            qorUtility.Log(SelfTestLabel + FromRgba(c[0], c[1], c[2], c[3]).Describe());
        float r, g, b, a;
        FromRgba(0.643137f, 0.321568f, 0.329411f, 1f).ToRgba(out r, out g, out b, out a);
        CultureInfo f = CultureInfo.InvariantCulture;
        qorUtility.Log(SelfTestLabel + string.Format(f, "RGBA({0:G7}, {1:G7}, {2:G7}, {3:G7})", r, g, b, a));
    }

    static float ClampToUnitRange(float x)
    {
        if (x < 0f)
            return 0f;
        if (x > 1f)
            return 1f;
        return x;
    }

    static float Lerp(float a, float b, float t)
    {
        return a + (b - a) * ClampToUnitRange(t);
    }

    static float LerpAngle(float a, float b, float t)
    {
        float d = b - a;
        d -= (float)Math.Floor(d / 360f) * 360f;
        if (d > 180f)
            d -= 360f;
        return a + d * ClampToUnitRange(t);
    }

    // Brings an angle into 0..360 by whole turns, leaving 0 and 360 as they are. Far outside that
    // range a turn is below the float's resolution, so stepping would never end.
    static float WrapDegrees(float angle)
    {
        if (float.IsNaN(angle) || float.IsInfinity(angle))
            return angle;
        if (angle < -3600f || angle > 3600f)
            angle -= (float)Math.Floor(angle / 360f) * 360f;
        while (angle < 0f)
            angle += 360f;
        while (angle > 360f)
            angle -= 360f;
        return angle;
    }
}
