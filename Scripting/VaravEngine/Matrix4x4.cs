using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // Column-major like the engine's native matrix: element (row, column) is at row + column * 4,
    // so a matrix crosses to native code as a plain 64-byte copy.
    [StructLayout(LayoutKind.Sequential)]
    public struct Matrix4x4
    {
        const string kIndexError = "Invalid matrix index!";

        public float m00;
        public float m10;
        public float m20;
        public float m30;
        public float m01;
        public float m11;
        public float m21;
        public float m31;
        public float m02;
        public float m12;
        public float m22;
        public float m32;
        public float m03;
        public float m13;
        public float m23;
        public float m33;

        public float GetElement(int index)
        {
            switch (index)
            {
                case 0: return m00;
                case 1: return m10;
                case 2: return m20;
                case 3: return m30;
                case 4: return m01;
                case 5: return m11;
                case 6: return m21;
                case 7: return m31;
                case 8: return m02;
                case 9: return m12;
                case 10: return m22;
                case 11: return m32;
                case 12: return m03;
                case 13: return m13;
                case 14: return m23;
                case 15: return m33;
                default: throw new IndexOutOfRangeException(kIndexError);
            }
        }

        public void SetElement(int index, float value)
        {
            switch (index)
            {
                case 0: m00 = value; break;
                case 1: m10 = value; break;
                case 2: m20 = value; break;
                case 3: m30 = value; break;
                case 4: m01 = value; break;
                case 5: m11 = value; break;
                case 6: m21 = value; break;
                case 7: m31 = value; break;
                case 8: m02 = value; break;
                case 9: m12 = value; break;
                case 10: m22 = value; break;
                case 11: m32 = value; break;
                case 12: m03 = value; break;
                case 13: m13 = value; break;
                case 14: m23 = value; break;
                case 15: m33 = value; break;
                default: throw new IndexOutOfRangeException(kIndexError);
            }
        }

        public float GetElement(int row, int column)
        {
            return GetElement(row + column * 4);
        }

        public void SetElement(int row, int column, float value)
        {
            SetElement(row + column * 4, value);
        }

        public float this[int index]
        {
            get { return GetElement(index); }
            set { SetElement(index, value); }
        }

        public float this[int row, int column]
        {
            get { return GetElement(row + column * 4); }
            set { SetElement(row + column * 4, value); }
        }

        public Vector4 GetColumn(int i)
        {
            return new Vector4(this[0, i], this[1, i], this[2, i], this[3, i]);
        }

        public Vector4 GetRow(int i)
        {
            return new Vector4(this[i, 0], this[i, 1], this[i, 2], this[i, 3]);
        }

        public void SetColumn(int i, Vector4 v)
        {
            this[0, i] = v.x;
            this[1, i] = v.y;
            this[2, i] = v.z;
            this[3, i] = v.w;
        }

        public void SetRow(int i, Vector4 v)
        {
            this[i, 0] = v.x;
            this[i, 1] = v.y;
            this[i, 2] = v.z;
            this[i, 3] = v.w;
        }

        public static Matrix4x4 Zero
        {
            get { return new Matrix4x4(); }
        }

        public static Matrix4x4 Identity
        {
            get
            {
                Matrix4x4 m = new Matrix4x4();
                m.m00 = 1.0f;
                m.m11 = 1.0f;
                m.m22 = 1.0f;
                m.m33 = 1.0f;
                return m;
            }
        }

        public static Matrix4x4 ScaleMatrix(Vector3 v)
        {
            Matrix4x4 m = new Matrix4x4();
            m.m00 = v.x;
            m.m11 = v.y;
            m.m22 = v.z;
            m.m33 = 1.0f;
            return m;
        }

        // Written out element by element: the indexer's range switch would dominate the product.
        public static Matrix4x4 operator *(Matrix4x4 lhs, Matrix4x4 rhs)
        {
            Matrix4x4 r;
            r.m00 = (float)((double)lhs.m00 * rhs.m00 + (double)lhs.m01 * rhs.m10 + (double)lhs.m02 * rhs.m20 + (double)lhs.m03 * rhs.m30);
            r.m10 = (float)((double)lhs.m10 * rhs.m00 + (double)lhs.m11 * rhs.m10 + (double)lhs.m12 * rhs.m20 + (double)lhs.m13 * rhs.m30);
            r.m20 = (float)((double)lhs.m20 * rhs.m00 + (double)lhs.m21 * rhs.m10 + (double)lhs.m22 * rhs.m20 + (double)lhs.m23 * rhs.m30);
            r.m30 = (float)((double)lhs.m30 * rhs.m00 + (double)lhs.m31 * rhs.m10 + (double)lhs.m32 * rhs.m20 + (double)lhs.m33 * rhs.m30);
            r.m01 = (float)((double)lhs.m00 * rhs.m01 + (double)lhs.m01 * rhs.m11 + (double)lhs.m02 * rhs.m21 + (double)lhs.m03 * rhs.m31);
            r.m11 = (float)((double)lhs.m10 * rhs.m01 + (double)lhs.m11 * rhs.m11 + (double)lhs.m12 * rhs.m21 + (double)lhs.m13 * rhs.m31);
            r.m21 = (float)((double)lhs.m20 * rhs.m01 + (double)lhs.m21 * rhs.m11 + (double)lhs.m22 * rhs.m21 + (double)lhs.m23 * rhs.m31);
            r.m31 = (float)((double)lhs.m30 * rhs.m01 + (double)lhs.m31 * rhs.m11 + (double)lhs.m32 * rhs.m21 + (double)lhs.m33 * rhs.m31);
            r.m02 = (float)((double)lhs.m00 * rhs.m02 + (double)lhs.m01 * rhs.m12 + (double)lhs.m02 * rhs.m22 + (double)lhs.m03 * rhs.m32);
            r.m12 = (float)((double)lhs.m10 * rhs.m02 + (double)lhs.m11 * rhs.m12 + (double)lhs.m12 * rhs.m22 + (double)lhs.m13 * rhs.m32);
            r.m22 = (float)((double)lhs.m20 * rhs.m02 + (double)lhs.m21 * rhs.m12 + (double)lhs.m22 * rhs.m22 + (double)lhs.m23 * rhs.m32);
            r.m32 = (float)((double)lhs.m30 * rhs.m02 + (double)lhs.m31 * rhs.m12 + (double)lhs.m32 * rhs.m22 + (double)lhs.m33 * rhs.m32);
            r.m03 = (float)((double)lhs.m00 * rhs.m03 + (double)lhs.m01 * rhs.m13 + (double)lhs.m02 * rhs.m23 + (double)lhs.m03 * rhs.m33);
            r.m13 = (float)((double)lhs.m10 * rhs.m03 + (double)lhs.m11 * rhs.m13 + (double)lhs.m12 * rhs.m23 + (double)lhs.m13 * rhs.m33);
            r.m23 = (float)((double)lhs.m20 * rhs.m03 + (double)lhs.m21 * rhs.m13 + (double)lhs.m22 * rhs.m23 + (double)lhs.m23 * rhs.m33);
            r.m33 = (float)((double)lhs.m30 * rhs.m03 + (double)lhs.m31 * rhs.m13 + (double)lhs.m32 * rhs.m23 + (double)lhs.m33 * rhs.m33);
            return r;
        }

        public static Vector4 operator *(Matrix4x4 m, Vector4 v)
        {
            double x = v.x, y = v.y, z = v.z, w = v.w;
            return new Vector4((float)(m.m00 * x + m.m01 * y + m.m02 * z + m.m03 * w),
                               (float)(m.m10 * x + m.m11 * y + m.m12 * z + m.m13 * w),
                               (float)(m.m20 * x + m.m21 * y + m.m22 * z + m.m23 * w),
                               (float)(m.m30 * x + m.m31 * y + m.m32 * z + m.m33 * w));
        }

        public Vector3 MultiplyPointProjective(Vector3 v)
        {
            double vx = v.x, vy = v.y, vz = v.z;
            float x = (float)(m00 * vx + m01 * vy + m02 * vz + m03);
            float y = (float)(m10 * vx + m11 * vy + m12 * vz + m13);
            float z = (float)(m20 * vx + m21 * vy + m22 * vz + m23);
            float w = (float)(m30 * vx + m31 * vy + m32 * vz + m33);
            w = (float)(1.0 / w);
            return new Vector3((float)((double)x * w), (float)((double)y * w), (float)((double)z * w));
        }

        public Vector3 MultiplyPointAffine(Vector3 v)
        {
            double vx = v.x, vy = v.y, vz = v.z;
            return new Vector3((float)(m00 * vx + m01 * vy + m02 * vz + m03), (float)(m10 * vx + m11 * vy + m12 * vz + m13),
                               (float)(m20 * vx + m21 * vy + m22 * vz + m23));
        }

        public Vector3 MultiplyDirection(Vector3 v)
        {
            double vx = v.x, vy = v.y, vz = v.z;
            return new Vector3((float)(m00 * vx + m01 * vy + m02 * vz), (float)(m10 * vx + m11 * vy + m12 * vz),
                               (float)(m20 * vx + m21 * vy + m22 * vz));
        }

        public static bool operator ==(Matrix4x4 lhs, Matrix4x4 rhs)
        {
            return lhs.GetColumn(0) == rhs.GetColumn(0) && lhs.GetColumn(1) == rhs.GetColumn(1) &&
                   lhs.GetColumn(2) == rhs.GetColumn(2) && lhs.GetColumn(3) == rhs.GetColumn(3);
        }

        public static bool operator !=(Matrix4x4 lhs, Matrix4x4 rhs)
        {
            return !(lhs == rhs);
        }

        public static Matrix4x4 Inverse(Matrix4x4 m)
        {
            return INTERNAL_CALL_Inverse(ref m);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Matrix4x4 INTERNAL_CALL_Inverse(ref Matrix4x4 m);

        public static bool Invert(Matrix4x4 m, out Matrix4x4 result)
        {
            return INTERNAL_CALL_Invert(ref m, out result);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Invert(ref Matrix4x4 m, out Matrix4x4 result);

        public static Matrix4x4 Transpose(Matrix4x4 m)
        {
            return INTERNAL_CALL_Transpose(ref m);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Matrix4x4 INTERNAL_CALL_Transpose(ref Matrix4x4 m);

        public Matrix4x4 Inverted
        {
            get { return Inverse(this); }
        }

        public Matrix4x4 Transposed
        {
            get { return Transpose(this); }
        }

        public bool isIdentity
        {
            get { return get_isIdentity(this); }
        }

        // The identity test takes the matrix itself by value.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool get_isIdentity(Matrix4x4 m);

        public static Matrix4x4 TRS(Vector3 pos, Quaternion q, Vector3 s)
        {
            return INTERNAL_CALL_TRS(ref pos, ref q, ref s);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Matrix4x4 INTERNAL_CALL_TRS(ref Vector3 pos, ref Quaternion q, ref Vector3 s);

        public void SetFromTRS(Vector3 pos, Quaternion q, Vector3 s)
        {
            this = TRS(pos, q, s);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);

        public override int GetHashCode()
        {
            return GetColumn(0).GetHashCode() ^ (GetColumn(1).GetHashCode() << 2) ^ (GetColumn(2).GetHashCode() >> 2) ^
                   (GetColumn(3).GetHashCode() >> 1);
        }

        public override bool Equals(object other)
        {
            if (!(other is Matrix4x4))
                return false;
            Matrix4x4 m = (Matrix4x4)other;
            return GetColumn(0).Equals(m.GetColumn(0)) && GetColumn(1).Equals(m.GetColumn(1)) &&
                   GetColumn(2).Equals(m.GetColumn(2)) && GetColumn(3).Equals(m.GetColumn(3));
        }

        public override string ToString()
        {
            return StringFormatHelper.Format(
                "{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n",
                m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33);
        }

        public string ToString(string format)
        {
            return StringFormatHelper.Format(
                "{0}\t{1}\t{2}\t{3}\n{4}\t{5}\t{6}\t{7}\n{8}\t{9}\t{10}\t{11}\n{12}\t{13}\t{14}\t{15}\n",
                m00.ToString(format), m01.ToString(format), m02.ToString(format), m03.ToString(format), m10.ToString(format),
                m11.ToString(format), m12.ToString(format), m13.ToString(format), m20.ToString(format), m21.ToString(format),
                m22.ToString(format), m23.ToString(format), m30.ToString(format), m31.ToString(format), m32.ToString(format),
                m33.ToString(format));
        }
    }
}
