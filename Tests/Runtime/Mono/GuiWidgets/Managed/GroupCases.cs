using System.Collections.Generic;
using VaravEngine;

namespace InteractionCases
{
    // A group from the factory with its columns of handles.
    public static class GroupCases
    {
        static qorGui3dGroupWidget group;
        static readonly List<qorIGui3dLineLogic> made = new List<qorIGui3dLineLogic>();

        static qorGui3dGroupLogic Group { get { return group.GetController(); } }

        // "w h": the panel's size.
        public static string Make(string spec)
        {
            string[] f = spec.Split(' ');
            made.Clear();
            group = qorGui3dFactory.CreateGroup();
            qorGui3dGroupLogic g = Group;
            g.GetItem().SetSize(new Vector3(Rig.Number(f[0]), Rig.Number(f[1]), 0f));
            return "surface " + Widgets.C(g.GetItem().GetMaterialRenderer().GetColor()) + " layer " + g.GetItem().GetLayer() +
                   " | label under group " + (g.GetTextRenderer().GetTransform().parent == g.GetItem().GetTransform()) + " at " +
                   Widgets.V(g.GetTextRenderer().GetTransform().localPosition) + " | none " + (g.GetLeftLine(0) == null) + " " +
                   (g.GetRightLine(0) == null) + " | kinds " + (g.AsGroup() == g) + " " + (g.AsLine() == null && g.AsPanel() == null);
        }

        // "left name r g b" or "right name r g b": the new handle, where the factory left it.
        public static string Add(string spec)
        {
            string[] f = spec.Split(' ');
            Color color = new Color(Rig.Number(f[2]), Rig.Number(f[3]), Rig.Number(f[4]), 1f);
            qorIGui3dLineLogic line = f[0] == "left" ? Group.AddLeftLine(f[1], color) : Group.AddRightLine(f[1], color);
            made.Add(line);
            qorIGui3dItem item = line.GetItem();
            return item.GetGameObject().name + " " + Widgets.C(item.GetMaterialRenderer().GetColor()) + " under group " +
                   (item.GetTransform().parent == Group.GetItem().GetTransform()) + " owner " + (line.GetOwner() == Group) + " " +
                   Widgets.Placed(item);
        }

        public static string Arrange()
        {
            Group.Arrange();
            return Columns();
        }

        // Each made handle, in the order made: "name size at position".
        public static string Columns()
        {
            List<string> parts = new List<string>();
            foreach (qorIGui3dLineLogic line in made)
                parts.Add(line.GetItem().GetGameObject().name + " " + Widgets.Placed(line.GetItem()));
            return string.Join(" | ", parts.ToArray());
        }

        // Each column's handles by place, "left names / right names".
        public static string Lists()
        {
            return Names(Group.GetLeftLine) + " / " + Names(Group.GetRightLine);
        }

        static string Names(System.Func<int, qorIGui3dLineLogic> at)
        {
            List<string> names = new List<string>();
            for (int i = -1; i < 4; i++)
            {
                qorIGui3dLineLogic line = at(i);
                if (line != null)
                    names.Add(i + ":" + line.GetItem().GetGameObject().name);
            }
            return string.Join(" ", names.ToArray());
        }

        // "left k", "right k", "left null": removes the k-th handle made from that column; what
        // came back and the columns afterwards.
        public static string Remove(string spec)
        {
            string[] f = spec.Split(' ');
            qorIGui3dLineLogic line = f[1] == "null" ? null : made[(int)Rig.Number(f[1])];
            qorIGui3dLineLogic removed = f[0] == "left" ? Group.RemoveLeftLine(line) : Group.RemoveRightLine(line);
            return (removed == null ? "null" : removed.GetItem().GetGameObject().name) + " | " + Lists();
        }

        public static string Resize(string spec)
        {
            string[] f = spec.Split(' ');
            Group.GetItem().SetSize(new Vector3(Rig.Number(f[0]), Rig.Number(f[1]), 0f));
            return Columns();
        }

        // The handles' layers, their captions' layers, and the group's label's, after the group's item changed layer.
        public static string Relayer(string layer)
        {
            int before = Group.GetTextRenderer().GetGameObject().layer;
            Group.GetItem().SetLayer((int)Rig.Number(layer));
            List<string> parts = new List<string>();
            foreach (qorIGui3dLineLogic line in made)
                parts.Add(line.GetItem().GetLayer() + "/" + line.GetTextRenderer().GetGameObject().layer);
            return string.Join(" ", parts.ToArray()) + " label kept " + (Group.GetTextRenderer().GetGameObject().layer == before);
        }
    }
}
