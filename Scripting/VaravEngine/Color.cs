using System;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // Channels are kept and computed with outside 0..1; only the byte form clamps.
    [StructLayout(LayoutKind.Sequential)]
    public struct Color
    {
        const string kIndexError = "Invalid Vector3 index!";

        public float r;
        public float g;
        public float b;
        public float a;

        public Color(float r, float g, float b, float a)
        {
            this.r = r;
            this.g = g;
            this.b = b;
            this.a = a;
        }

        public Color(float r, float g, float b)
        {
            this.r = r;
            this.g = g;
            this.b = b;
            a = 1.0f;
        }

        public float GetElement(int index)
        {
            switch (index)
            {
                case 0: return r;
                case 1: return g;
                case 2: return b;
                case 3: return a;
                default: throw new IndexOutOfRangeException(kIndexError);
            }
        }

        public void SetElement(int index, float value)
        {
            switch (index)
            {
                case 0: r = value; break;
                case 1: g = value; break;
                case 2: b = value; break;
                case 3: a = value; break;
                default: throw new IndexOutOfRangeException(kIndexError);
            }
        }

        public float this[int index]
        {
            get { return GetElement(index); }
            set { SetElement(index, value); }
        }

        public static Color Red { get { return new Color(1.0f, 0.0f, 0.0f, 1.0f); } }
        public static Color Green { get { return new Color(0.0f, 1.0f, 0.0f, 1.0f); } }
        public static Color Blue { get { return new Color(0.0f, 0.0f, 1.0f, 1.0f); } }
        public static Color White { get { return new Color(1.0f, 1.0f, 1.0f, 1.0f); } }
        public static Color Black { get { return new Color(0.0f, 0.0f, 0.0f, 1.0f); } }
        public static Color Yellow { get { return new Color(1.0f, 0.921568632f, 0.0156862754f, 1.0f); } }
        public static Color Cyan { get { return new Color(0.0f, 1.0f, 1.0f, 1.0f); } }
        public static Color Magenta { get { return new Color(1.0f, 0.0f, 1.0f, 1.0f); } }
        public static Color Gray { get { return new Color(0.5f, 0.5f, 0.5f, 1.0f); } }
        public static Color Grey { get { return new Color(0.5f, 0.5f, 0.5f, 1.0f); } }
        public static Color Clear { get { return new Color(0.0f, 0.0f, 0.0f, 0.0f); } }

        public static Color operator +(Color a, Color b)
        {
            return new Color((float)((double)a.r + b.r), (float)((double)a.g + b.g), (float)((double)a.b + b.b),
                             (float)((double)a.a + b.a));
        }

        public static Color operator -(Color a, Color b)
        {
            return new Color((float)((double)a.r - b.r), (float)((double)a.g - b.g), (float)((double)a.b - b.b),
                             (float)((double)a.a - b.a));
        }

        public static Color operator *(Color a, Color b)
        {
            return new Color((float)((double)a.r * b.r), (float)((double)a.g * b.g), (float)((double)a.b * b.b),
                             (float)((double)a.a * b.a));
        }

        public static Color operator *(Color a, float b)
        {
            return new Color((float)((double)a.r * b), (float)((double)a.g * b), (float)((double)a.b * b), (float)((double)a.a * b));
        }

        public static Color operator *(float b, Color a)
        {
            return a * b;
        }

        public static Color operator /(Color a, float b)
        {
            return new Color((float)((double)a.r / b), (float)((double)a.g / b), (float)((double)a.b / b), (float)((double)a.a / b));
        }

        public static bool operator ==(Color lhs, Color rhs)
        {
            return (Vector4)lhs == (Vector4)rhs;
        }

        public static bool operator !=(Color lhs, Color rhs)
        {
            return (Vector4)lhs != (Vector4)rhs;
        }

        public static implicit operator Vector4(Color c)
        {
            return new Vector4(c.r, c.g, c.b, c.a);
        }

        public static implicit operator Color(Vector4 v)
        {
            return new Color(v.x, v.y, v.z, v.w);
        }

        public static Color Lerp(Color a, Color b, float t)
        {
            t = Mathf.ClampToUnitRange(t);
            return new Color((float)(a.r + ((double)b.r - a.r) * t), (float)(a.g + ((double)b.g - a.g) * t),
                             (float)(a.b + ((double)b.b - a.b) * t), (float)(a.a + ((double)b.a - a.a) * t));
        }

        public Color MultiplyRgb(float multiplier)
        {
            return new Color((float)((double)r * multiplier), (float)((double)g * multiplier), (float)((double)b * multiplier), a);
        }

        public Color MultiplyAlpha(float multiplier)
        {
            return new Color(r, g, b, (float)((double)a * multiplier));
        }

        public Color MultiplyRgb(Color multiplier)
        {
            return new Color((float)((double)r * multiplier.r), (float)((double)g * multiplier.g), (float)((double)b * multiplier.b), a);
        }

        public float Grayscale
        {
            get { return (float)((double)0.299f * r + (double)0.587f * g + (double)0.114f * b); }
        }

        public Color Linear
        {
            get { return new Color(Mathf.GammaToLinearSpace(r), Mathf.GammaToLinearSpace(g), Mathf.GammaToLinearSpace(b), a); }
        }

        public Color Gamma
        {
            get { return new Color(Mathf.LinearToGammaSpace(r), Mathf.LinearToGammaSpace(g), Mathf.LinearToGammaSpace(b), a); }
        }

        public override int GetHashCode()
        {
            return ((Vector4)this).GetHashCode();
        }

        public override bool Equals(object other)
        {
            if (!(other is Color))
                return false;
            Color c = (Color)other;
            return r.Equals(c.r) && g.Equals(c.g) && b.Equals(c.b) && a.Equals(c.a);
        }

        public override string ToString()
        {
            return StringFormatHelper.Format("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", r, g, b, a);
        }

        public string ToString(string format)
        {
            return StringFormatHelper.Format("RGBA({0}, {1}, {2}, {3})", r.ToString(format), g.ToString(format), b.ToString(format),
                                             a.ToString(format));
        }
    }

    // One byte per channel, for colours that travel in bulk.
    [StructLayout(LayoutKind.Sequential)]
    public struct Color32
    {
        public byte r;
        public byte g;
        public byte b;
        public byte a;

        public Color32(byte r, byte g, byte b, byte a)
        {
            this.r = r;
            this.g = g;
            this.b = b;
            this.a = a;
        }

        // Truncates towards zero as an unsigned conversion: NaN gives 0.
        static byte ToByte(double value)
        {
            if (!(value >= 0.0))
                return 0;
            return (byte)((uint)value & 0xFF);
        }

        public static implicit operator Color32(Color c)
        {
            return new Color32(ToByte(Mathf.ClampToUnitRange(c.r) * 255.0), ToByte(Mathf.ClampToUnitRange(c.g) * 255.0),
                               ToByte(Mathf.ClampToUnitRange(c.b) * 255.0), ToByte(Mathf.ClampToUnitRange(c.a) * 255.0));
        }

        public static implicit operator Color(Color32 c)
        {
            return new Color((float)(c.r / 255.0), (float)(c.g / 255.0), (float)(c.b / 255.0), (float)(c.a / 255.0));
        }

        public static Color32 Lerp(Color32 a, Color32 b, float t)
        {
            t = Mathf.ClampToUnitRange(t);
            return new Color32(ToByte(a.r + (double)(float)(b.r - a.r) * t), ToByte(a.g + (double)(float)(b.g - a.g) * t),
                               ToByte(a.b + (double)(float)(b.b - a.b) * t), ToByte(a.a + (double)(float)(b.a - a.a) * t));
        }

        public override string ToString()
        {
            return StringFormatHelper.Format("RGBA({0}, {1}, {2}, {3})", r, g, b, a);
        }

        public string ToString(string format)
        {
            return StringFormatHelper.Format("RGBA({0}, {1}, {2}, {3})", r.ToString(format), g.ToString(format), b.ToString(format),
                                             a.ToString(format));
        }
    }
}
