using System.Collections.Generic;
using VaravEngine;

namespace InteractionCases
{
    // A meter from the factory and what its bar shows after each step of a script.
    public static class MeterCases
    {
        static qorGui3dMeterWidget meter;

        static qorGui3dMeterLogic Meter { get { return meter.GetController(); } }

        // The segments whose vertices show the lit alpha.
        static int Lit()
        {
            Color[] colors = Meter.GetLevelRenderer().GetMesh().colors;
            int lit = 0;
            for (int k = 0; k + 3 < colors.Length; k += 4)
                if (colors[k].a == 1f && colors[k + 3].a == 1f)
                    lit++;
            return lit;
        }

        public static string Make()
        {
            meter = qorGui3dFactory.CreateMeter();
            qorGui3dMeterLogic m = Meter;
            qorIGui3dItem item = m.GetItem();
            Transform bar = m.GetLevelRenderer().GetTransform();
            Transform caption = m.GetTextRenderer().GetTransform();
            return "range " + Widgets.N(m.GetMinimum()) + ".." + Widgets.N(m.GetMaximum()) + " value " + Widgets.N(m.GetValue()) +
                   " lit " + Lit() + " | surface empty " + item.GetMaterialRenderer().GetEmpty() + " vertices " +
                   item.GetMaterialRenderer().GetMesh().vertexCount + " | bar under meter " + (bar.parent == item.GetTransform()) + " at " +
                   Widgets.V(bar.localPosition) + " colour " + Widgets.C(m.GetLevelRenderer().GetColor()) + " segments " +
                   m.GetLevelRenderer().GetMesh().vertexCount / 4 + " | caption under meter " + (caption.parent == item.GetTransform()) +
                   " at " + Widgets.V(caption.localPosition) + " | layer " + item.GetLayer() + " | kinds " + (m.AsMeter() == m) + " " +
                   (m.AsPanel() == null && m.AsButton() == null && m.AsChoice() == null && m.AsLine() == null);
        }

        // The sweep the meter offers, started by its name as its users do.
        public static string Sweep()
        {
            meter.StartCoroutine("PhaseSweep");
            return Shown();
        }

        // "value lit"
        public static string Shown()
        {
            return Widgets.N(Meter.GetValue()) + " " + Lit();
        }

        // "step | step ...", each "min v", "max v", "value v", "arrange", "size w h", "quad",
        // "bar" or "layer l": the lit segments after each step, or what "quad", "bar" and
        // "layer" read.
        public static string Run(string script)
        {
            qorGui3dMeterLogic m = Meter;
            List<string> results = new List<string>();
            foreach (string step in script.Split('|'))
            {
                string[] f = step.Trim().Split(' ');
                switch (f[0])
                {
                    case "min": m.SetMinimum(Rig.Number(f[1])); break;
                    case "max": m.SetMaximum(Rig.Number(f[1])); break;
                    case "value": m.SetValue(Rig.Number(f[1])); break;
                    case "arrange": m.Arrange(); break;
                    case "size": m.GetItem().SetSize(new Vector3(Rig.Number(f[1]), Rig.Number(f[2]), 0f)); break;
                    case "quad":
                        results.Add("quad " + m.GetItem().GetMaterialRenderer().GetMesh().vertexCount);
                        continue;
                    case "bar":
                        Vector3[] vertices = m.GetLevelRenderer().GetMesh().vertices;
                        Vector3 low = vertices[0];
                        Vector3 high = vertices[0];
                        foreach (Vector3 v in vertices)
                        {
                            low = new Vector3(System.Math.Min(low.x, v.x), System.Math.Min(low.y, v.y), System.Math.Min(low.z, v.z));
                            high = new Vector3(System.Math.Max(high.x, v.x), System.Math.Max(high.y, v.y), System.Math.Max(high.z, v.z));
                        }
                        results.Add("bar " + Widgets.V(m.GetLevelRenderer().GetSize()) + " spans " + Widgets.V(low) + ".." + Widgets.V(high) +
                                    " caption box " + Widgets.V(m.GetTextRenderer().GetBoxSize()));
                        continue;
                    case "layer":
                        m.GetItem().SetLayer((int)Rig.Number(f[1]));
                        results.Add("layers " + m.GetLevelRenderer().GetGameObject().layer + " " + m.GetTextRenderer().GetGameObject().layer);
                        continue;
                }
                results.Add(Lit().ToString());
            }
            return string.Join(" ", results.ToArray());
        }
    }
}
