using VaravEngine;

namespace InteractionCases
{
    // A line widget from the factory, dragged from through the GUI camera over a backdrop that
    // stands further back.
    public static class LineCases
    {
        static qorGui3dLineWidget line;

        static qorGui3dLineLogic Line { get { return line.GetController(); } }

        // "x y z w h": the widget's world place and its size.
        public static string Make(string spec)
        {
            string[] f = spec.Split(' ');
            line = qorGui3dFactory.CreateLine();
            qorGui3dLineLogic l = Line;
            qorIGui3dItem item = l.GetItem();
            item.SetSize(new Vector3(Rig.Number(f[3]), Rig.Number(f[4]), 0f));
            item.GetTransform().position = new Vector3(Rig.Number(f[0]), Rig.Number(f[1]), Rig.Number(f[2]));
            Transform lineTransform = l.GetLineObject().transform;
            return "line under item " + (lineTransform.parent == item.GetTransform()) + " at " + Widgets.V(lineTransform.localPosition) +
                   " " + State() + " | caption box " + Widgets.V(l.GetTextRenderer().GetBoxSize()) + " | surface " +
                   Widgets.C(item.GetMaterialRenderer().GetColor()) + " layer " + item.GetLayer() + " | kinds " + (l.AsLine() == l) + " " +
                   (l.AsGroup() == null && l.AsMeter() == null && l.AsButton() == null);
        }

        public static LineRenderer Renderer() { return Line.GetLineRenderer(); }

        public static string State()
        {
            return "active " + Line.GetLineObject().activeSelf;
        }

        // "x y z": the GUI camera looks at (x, y) from 10 in front of z, and a panel 4 x 3 at z
        // catches what the widget does not.
        public static string Look(string spec)
        {
            string[] f = spec.Split(' ');
            float x = Rig.Number(f[0]);
            float y = Rig.Number(f[1]);
            float z = Rig.Number(f[2]);
            qorGui3dFactory.GuiCamera.transform.position = new Vector3(x, y, z - 10f);
            qorIGui3dItem backdrop = qorGui3dFactory.CreatePanel().GetController().GetItem();
            backdrop.GetGameObject().name = "Backdrop";
            backdrop.SetSize(new Vector3(4f, 3f, 0f));
            backdrop.GetTransform().position = new Vector3(x - 2f, y + 1.5f, z);
            return null;
        }

        // The references are only kept.
        public static string References()
        {
            qorGui3dLineLogic l = Line;
            object owner = new object();
            l.SetOwner(owner);
            l.SetUserData("data");
            return "owner " + (l.GetOwner() == owner) + " data " + l.GetUserData() + " " + State();
        }

        public static string Relayer(string layer)
        {
            Line.GetItem().SetLayer((int)Rig.Number(layer));
            return Line.GetLineObject().layer + " " + Line.GetTextRenderer().GetGameObject().layer;
        }
    }
}
