using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A half-line; the stored direction has length 1 or is zero.
    [StructLayout(LayoutKind.Sequential)]
    public struct Ray
    {
        Vector3 origin;
        Vector3 direction;

        public Ray(Vector3 origin, Vector3 direction)
        {
            this.origin = origin;
            this.direction = direction.Normalized;
        }

        public Vector3 Origin
        {
            get { return origin; }
            set { origin = value; }
        }

        public Vector3 Direction
        {
            get { return direction; }
            set { direction = value.Normalized; }
        }

        public Vector3 PointAt(float distance)
        {
            return origin + direction * distance;
        }

        public override string ToString()
        {
            return StringFormatHelper.Format("Origin: {0}, Dir: {1}", origin, direction);
        }

        public string ToString(string format)
        {
            return StringFormatHelper.Format("Origin: {0}, Dir: {1}", origin.ToString(format), direction.ToString(format));
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Ray2D
    {
        Vector2 origin;
        Vector2 direction;

        public Ray2D(Vector2 origin, Vector2 direction)
        {
            this.origin = origin;
            this.direction = direction.Normalized;
        }

        public Vector2 Origin
        {
            get { return origin; }
            set { origin = value; }
        }

        public Vector2 Direction
        {
            get { return direction; }
            set { direction = value.Normalized; }
        }

        public Vector2 PointAt(float distance)
        {
            return origin + direction * distance;
        }

        public override string ToString()
        {
            return StringFormatHelper.Format("Origin: {0}, Dir: {1}", origin, direction);
        }

        public string ToString(string format)
        {
            return StringFormatHelper.Format("Origin: {0}, Dir: {1}", origin.ToString(format), direction.ToString(format));
        }
    }
}
