using System;
using System.Globalization;
using System.Text;
using VaravEngine;

namespace InteractionCases
{
    // The GUI's flat meshes as the engine stores them, read back in short text forms.
    public static class GeometryCases
    {
        static string N(float value)
        {
            double rounded = Math.Round(value, 3);
            if (rounded == 0.0)
                rounded = 0.0;
            return rounded.ToString("0.###", CultureInfo.InvariantCulture);
        }

        static string V(Vector3 v) { return "(" + N(v.x) + "," + N(v.y) + "," + N(v.z) + ")"; }
        static string V2(Vector3 v) { return "(" + N(v.x) + "," + N(v.y) + ")"; }
        static string V2(Vector2 v) { return "(" + N(v.x) + "," + N(v.y) + ")"; }
        static string C(Color c) { return "(" + N(c.r) + "," + N(c.g) + "," + N(c.b) + "," + N(c.a) + ")"; }

        static string Points(Vector3[] values, int first, int count)
        {
            StringBuilder text = new StringBuilder();
            for (int i = first; i < first + count && i < values.Length; i++)
                text.Append(i == first ? "" : " ").Append(V2(values[i]));
            return text.ToString();
        }

        static string Uvs(Vector2[] values)
        {
            StringBuilder text = new StringBuilder();
            for (int i = 0; i < values.Length; i++)
                text.Append(i == 0 ? "" : " ").Append(V2(values[i]));
            return text.ToString();
        }

        static string Ints(int[] values, int count)
        {
            StringBuilder text = new StringBuilder();
            for (int i = 0; i < count && i < values.Length; i++)
                text.Append(i == 0 ? "" : ",").Append(values[i].ToString(CultureInfo.InvariantCulture));
            return text.ToString();
        }

        // Every triangle must wind clockwise as a camera looking along +z sees it (x right, y up),
        // and every array must have one entry per vertex.
        static string Check(Mesh mesh)
        {
            Vector3[] v = mesh.vertices;
            int[] t = mesh.triangles;
            int counterClockwise = 0;
            int degenerate = 0;
            for (int i = 0; i + 2 < t.Length; i += 3)
            {
                Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
                float z = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
                if (z > 0f)
                    counterClockwise++;
                else if (z == 0f)
                    degenerate++;
            }
            string arrays = mesh.normals.Length == v.Length && mesh.uv.Length == v.Length ? "" : " arrays differ";
            return (counterClockwise == 0 && degenerate == 0 ? "clockwise" : counterClockwise + " ccw " + degenerate + " flat") + arrays;
        }

        static string Summary(Mesh mesh)
        {
            return mesh.vertexCount + " vertices " + mesh.triangles.Length + " indices " + Check(mesh);
        }

        public static string RoundedQuad()
        {
            Mesh mesh = qorMeshBuilder.BuildRoundedQuad(10f, 6f, 2f, 3, 15, null);
            return Summary(mesh) + " | " + Points(mesh.vertices, 0, 4) + " | " + Ints(mesh.triangles, 6);
        }

        public static string TwoRoundedCorners()
        {
            Mesh mesh = qorMeshBuilder.BuildRoundedQuad(10f, 6f, 2f, 3, 5, null);
            Vector2[] uv = mesh.uv;
            Vector3[] v = mesh.vertices;
            return Summary(mesh) + " | " + V2(v[3]) + " uv " + V2(uv[3]) + " " + V2(v[7]) + " uv " + V2(uv[7]);
        }

        // Radius 0, mask 0 and one segment each give a new plain quad and leave the given mesh alone.
        public static string UnroundedQuads()
        {
            float[][] cases = { new[] { 0f, 3f, 15f }, new[] { 2f, 3f, 0f }, new[] { 2f, 1f, 15f } };
            StringBuilder text = new StringBuilder();
            foreach (float[] c in cases)
            {
                Mesh given = qorMeshBuilder.BuildRoundedQuad(10f, 6f, 2f, 3, 15, null);
                Mesh built = qorMeshBuilder.BuildRoundedQuad(10f, 6f, c[0], (int)c[1], (int)c[2], given);
                text.Append(text.Length == 0 ? "" : " | ");
                text.Append((built == given ? "same" : "new") + " " + built.vertexCount + " given " + given.vertexCount + " " +
                            Check(built) + " " + Uvs(built.uv));
            }
            return text.ToString();
        }

        public static string Strips()
        {
            StringBuilder text = new StringBuilder();
            foreach (int columns in new[] { 0, 1, 2, 3 })
            {
                Mesh mesh = qorMeshBuilder.BuildStrip(4f, 1f, columns, null);
                text.Append(text.Length == 0 ? "" : " | ");
                text.Append(columns + ": " + Points(mesh.vertices, 0, 6) + " " + Uvs(mesh.uv) + " " + Ints(mesh.triangles, 12) +
                            " " + Check(mesh));
            }
            return text.ToString();
        }

        // A builder given a mesh fills that mesh itself.
        public static string RefilledQuad()
        {
            Mesh given = qorMeshBuilder.BuildRoundedQuad(10f, 6f, 2f, 3, 15, null);
            Mesh built = qorMeshBuilder.BuildQuad(2f, 3f, given);
            return (built == given ? "same " : "new ") + Summary(built) + " " + Points(built.vertices, 0, 4);
        }

        static int ZeroNormals(Mesh mesh)
        {
            int zero = 0;
            foreach (Vector3 n in mesh.normals)
                if (n.x == 0f && n.y == 0f && n.z == 0f)
                    zero++;
            return zero;
        }

        public static string Frames()
        {
            Mesh plain = qorMeshBuilder.BuildFrame(4f, 2f, 0.5f, true, 0f, 3, 15, null);
            Mesh plainOutside = qorMeshBuilder.BuildFrame(4f, 2f, 0.5f, false, 2f, 1, 15, null);
            Mesh inside = qorMeshBuilder.BuildFrame(4f, 2f, 0.25f, true, 0.5f, 3, 15, null);
            Mesh outside = qorMeshBuilder.BuildFrame(4f, 2f, 0.5f, false, 0.5f, 3, 15, null);
            Mesh square = qorMeshBuilder.BuildFrame(4f, 2f, 0.5f, true, 0.5f, 3, 0, null);
            return "plain " + Summary(plain) + " zero normals " + ZeroNormals(plain) + " " + Points(plain.vertices, 4, 4) + " " +
                   V2(plain.uv[4]) + V2(plain.uv[6]) +
                   " | plain outside " + Points(plainOutside.vertices, 0, 2) + " " + Points(plainOutside.vertices, 4, 1) + " " +
                   V2(plainOutside.uv[4]) +
                   " | inside " + Summary(inside) + " zero normals " + ZeroNormals(inside) + " " + Points(inside.vertices, 12, 1) +
                   " uv " + V2(inside.uv[12]) +
                   " | outside " + Summary(outside) + " " + Points(outside.vertices, 0, 1) + " uv " + V2(outside.uv[0]) + " " +
                   Points(outside.vertices, 12, 1) + " uv " + V2(outside.uv[12]) +
                   " | mask 0 " + Summary(square);
        }

        public static string Segments()
        {
            Mesh mesh = qorMeshBuilder.BuildSegmentedMesh(10f, 2f, 3, 0.5f, null);
            string first = Summary(mesh) + " " + Points(mesh.vertices, 4, 4) + " " + V2(mesh.uv[4]) + V2(mesh.uv[7]) + " " +
                           Ints(mesh.triangles, 12);
            Color[] red = new Color[12];
            for (int i = 0; i < red.Length; i++)
                red[i] = Color.Red;
            mesh.colors = red;
            qorMeshBuilder.BuildSegmentedMesh(12f, 2f, 3, 0f, mesh);
            string kept = C(mesh.colors[11]) + " " + mesh.colors.Length;
            qorMeshBuilder.BuildSegmentedMesh(12f, 2f, 2, 0f, mesh);
            string reset = C(mesh.colors[0]) + " " + mesh.colors.Length;
            Mesh single = qorMeshBuilder.BuildSegmentedMesh(5f, 2f, 1, 0f, null);
            Mesh none = qorMeshBuilder.BuildSegmentedMesh(5f, 2f, 0, 0.5f, null);
            return first + " | same count " + kept + " | other count " + reset + " | one " + Points(single.vertices, 0, 4) + " " +
                   Uvs(single.uv) + " | none " + none.vertexCount + " " + none.triangles.Length;
        }

        public static string Palette()
        {
            Mesh mesh = qorMeshBuilder.BuildPalette(7f, 7f, null);
            int highest = 0;
            foreach (int index in mesh.triangles)
                highest = Math.Max(highest, index);
            Color[] c = mesh.colors;
            return Summary(mesh) + " highest " + highest + " " + Points(mesh.vertices, 27, 1) + " " + C(c[0]) + C(c[7]) + C(c[12]) +
                   C(c[13]) + C(c[21]) + " uv " + V2(mesh.uv[27]);
        }

        public static string QuadMesh()
        {
            Mesh mesh = qorVaravUtility.CreateQuadMesh(3f, 2f);
            return mesh.name + " " + Summary(mesh) + " " + Points(mesh.vertices, 0, 4) + " " + Uvs(mesh.uv) + " " +
                   Ints(mesh.triangles, 6) + " normal " + V(mesh.normals[0]) + " colours " + mesh.colors.Length;
        }

        static string UvRange(Mesh mesh)
        {
            float low = float.MaxValue, high = float.MinValue;
            foreach (Vector2 uv in mesh.uv)
            {
                low = Math.Min(low, Math.Min(uv.x, uv.y));
                high = Math.Max(high, Math.Max(uv.x, uv.y));
            }
            return "uv " + N(low) + ".." + N(high);
        }

        public static string RoundedMeshes()
        {
            Mesh frame = qorVaravUtility.CreateRoundedFrameMesh(4f, 2f, 1f, -1f, 0.5f, 4, 0.25f, 0.25f);
            Mesh shape = qorVaravUtility.CreateRoundedShapeMesh(4f, 2f, 1f, -1f, 0.5f, 4);
            Mesh square = qorVaravUtility.CreateRoundedShapeMesh(4f, 2f, 0f, 0f, 0f, 4);
            return "frame " + Summary(frame) + " " + UvRange(frame) + " " + Points(frame.vertices, 20, 1) + " normal " +
                   V(frame.normals[0]) + " " + C(frame.colors[39]) + " " + V2(frame.bounds.MinCorner) + V2(frame.bounds.MaxCorner) +
                   " | shape " + Summary(shape) + " " + UvRange(shape) + " " + V2(shape.bounds.MinCorner) +
                   V2(shape.bounds.MaxCorner) + " | square " + Summary(square) + " " + Uvs(square.uv);
        }
    }
}
