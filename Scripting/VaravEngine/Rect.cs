using System.Runtime.InteropServices;

namespace VaravEngine
{
    // Position and size; the maximum edges are outside. Negative sizes are kept as they are.
    [StructLayout(LayoutKind.Sequential)]
    public struct Rect
    {
        float m_XMin;
        float m_YMin;
        float m_Width;
        float m_Height;

        public Rect(float left, float top, float width, float height)
        {
            m_XMin = left;
            m_YMin = top;
            m_Width = width;
            m_Height = height;
        }

        public Rect(Rect source)
        {
            m_XMin = source.m_XMin;
            m_YMin = source.m_YMin;
            m_Width = source.m_Width;
            m_Height = source.m_Height;
        }

        public static Rect FromMinMax(float xmin, float ymin, float xmax, float ymax)
        {
            return new Rect(xmin, ymin, (float)((double)xmax - xmin), (float)((double)ymax - ymin));
        }

        public void Set(float left, float top, float width, float height)
        {
            m_XMin = left;
            m_YMin = top;
            m_Width = width;
            m_Height = height;
        }

        public float X { get { return m_XMin; } set { m_XMin = value; } }
        public float Y { get { return m_YMin; } set { m_YMin = value; } }
        public float Width { get { return m_Width; } set { m_Width = value; } }
        public float Height { get { return m_Height; } set { m_Height = value; } }

        public Vector2 Position
        {
            get { return new Vector2(m_XMin, m_YMin); }
            set
            {
                m_XMin = value.x;
                m_YMin = value.y;
            }
        }

        public Vector2 Size
        {
            get { return new Vector2(m_Width, m_Height); }
            set
            {
                m_Width = value.x;
                m_Height = value.y;
            }
        }

        public Vector2 Center
        {
            get { return new Vector2((float)(m_XMin + m_Width / 2.0), (float)(m_YMin + m_Height / 2.0)); }
            set
            {
                m_XMin = (float)(value.x - m_Width / 2.0);
                m_YMin = (float)(value.y - m_Height / 2.0);
            }
        }

        public float XMin
        {
            get { return m_XMin; }
            set
            {
                float oldXMax = XMax;
                m_XMin = value;
                m_Width = (float)((double)oldXMax - m_XMin);
            }
        }

        public float YMin
        {
            get { return m_YMin; }
            set
            {
                float oldYMax = YMax;
                m_YMin = value;
                m_Height = (float)((double)oldYMax - m_YMin);
            }
        }

        public float XMax
        {
            get { return (float)((double)m_Width + m_XMin); }
            set { m_Width = (float)((double)value - m_XMin); }
        }

        public float YMax
        {
            get { return (float)((double)m_Height + m_YMin); }
            set { m_Height = (float)((double)value - m_YMin); }
        }

        public float Left { get { return m_XMin; } }
        public float Right { get { return (float)((double)m_XMin + m_Width); } }
        public float Top { get { return m_YMin; } }
        public float Bottom { get { return (float)((double)m_YMin + m_Height); } }

        public Vector2 MinCorner
        {
            get { return new Vector2(XMin, YMin); }
            set
            {
                XMin = value.x;
                YMin = value.y;
            }
        }

        public Vector2 MaxCorner
        {
            get { return new Vector2(XMax, YMax); }
            set
            {
                XMax = value.x;
                YMax = value.y;
            }
        }

        public bool Contains(Vector2 point)
        {
            return point.x >= XMin && point.x < XMax && point.y >= YMin && point.y < YMax;
        }

        public bool Contains(Vector3 point)
        {
            return point.x >= XMin && point.x < XMax && point.y >= YMin && point.y < YMax;
        }

        public bool Contains(Vector3 point, bool allowInverse)
        {
            if (!allowInverse)
                return Contains(point);
            bool xAxis;
            if (m_Width < 0.0f)
                xAxis = point.x <= XMin && point.x > XMax;
            else if (m_Width >= 0.0f)
                xAxis = point.x >= XMin && point.x < XMax;
            else
                xAxis = false;
            bool yAxis;
            if (m_Height < 0.0f)
                yAxis = point.y <= YMin && point.y > YMax;
            else if (m_Height >= 0.0f)
                yAxis = point.y >= YMin && point.y < YMax;
            else
                yAxis = false;
            return xAxis && yAxis;
        }

        public static Rect Ordered(Rect rect)
        {
            if (rect.XMin > rect.XMax)
            {
                float t = rect.XMin;
                rect.XMin = rect.XMax;
                rect.XMax = t;
            }
            if (rect.YMin > rect.YMax)
            {
                float t = rect.YMin;
                rect.YMin = rect.YMax;
                rect.YMax = t;
            }
            return rect;
        }

        public bool Overlaps(Rect other)
        {
            return other.XMax > XMin && other.XMin < XMax && other.YMax > YMin && other.YMin < YMax;
        }

        public bool Overlaps(Rect other, bool allowInverse)
        {
            Rect self = this;
            if (allowInverse)
            {
                self = Ordered(self);
                other = Ordered(other);
            }
            return self.Overlaps(other);
        }

        public static Vector2 PointFromFractions(Rect rect, Vector2 fractions)
        {
            return new Vector2(Mathf.Lerp(rect.m_XMin, rect.Right, fractions.x), Mathf.Lerp(rect.m_YMin, rect.Bottom, fractions.y));
        }

        public static Vector2 FractionsFromPoint(Rect rect, Vector2 point)
        {
            return new Vector2(Mathf.FractionBetween(rect.m_XMin, rect.Right, point.x),
                               Mathf.FractionBetween(rect.m_YMin, rect.Bottom, point.y));
        }

        public static bool operator ==(Rect lhs, Rect rhs)
        {
            return lhs.m_XMin == rhs.m_XMin && lhs.m_YMin == rhs.m_YMin && lhs.m_Width == rhs.m_Width && lhs.m_Height == rhs.m_Height;
        }

        public static bool operator !=(Rect lhs, Rect rhs)
        {
            return lhs.m_XMin != rhs.m_XMin || lhs.m_YMin != rhs.m_YMin || lhs.m_Width != rhs.m_Width || lhs.m_Height != rhs.m_Height;
        }

        public override int GetHashCode()
        {
            return FloatBits.Of(m_XMin) ^ (FloatBits.Of(m_Width) << 2) ^ (FloatBits.Of(m_YMin) >> 2) ^ (FloatBits.Of(m_Height) >> 1);
        }

        public override bool Equals(object other)
        {
            if (!(other is Rect))
                return false;
            Rect r = (Rect)other;
            return m_XMin.Equals(r.m_XMin) && m_YMin.Equals(r.m_YMin) && m_Width.Equals(r.m_Width) && m_Height.Equals(r.m_Height);
        }

        public override string ToString()
        {
            return StringFormatHelper.Format("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", m_XMin, m_YMin, m_Width, m_Height);
        }

        public string ToString(string format)
        {
            return StringFormatHelper.Format("(x:{0}, y:{1}, width:{2}, height:{3})", m_XMin.ToString(format), m_YMin.ToString(format),
                                             m_Width.ToString(format), m_Height.ToString(format));
        }
    }
}
