using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Text;
using VaravEngine;

namespace InteractionCases
{
    // One scroll list from the factory on a private layer, its view 1 x 1 with its top-left corner
    // at (-0.5, 0.5) in the GUI plane (pixels 200..440 and 360..120), rows of panels named row0,
    // row1 ...; selection changes are traced as "selected <row> previous <row>".
    public static class ScrollListCases
    {
        static qorGui3dScrollListWidget widget;
        static qorGui3dScrollListLogic list;

        static string N(float value) { return ListScene.N(value); }
        static string V(Vector3 value) { return ListScene.V(value); }

        static string Name(qorIGui3dItem row)
        {
            return row == null ? "none" : row.GetGameObject().name;
        }

        // "scroll theme row row ...": scroll one of x, y, xy or none; each row "x,y,w,h" (its
        // top-left corner in the content and its size).
        public static string Make(string spec)
        {
            string[] f = spec.Split(' ');
            ListScene.Build((int)Rig.Number(f[1]));
            widget = qorGui3dFactory.CreateScrollList(true);
            list = widget.GetController();
            widget.transform.position = new Vector3(-0.5f, 0.5f, 0f);
            list.SetViewSize(new Vector3(1f, 1f, 0f));
            list.SetScrollX(f[0].Contains("x"));
            list.SetScrollY(f[0].Contains("y"));
            for (int i = 2; i < f.Length; i++)
            {
                string[] r = f[i].Split(',');
                qorGui3dPanelWidget panel = qorGui3dFactory.CreatePanel();
                panel.gameObject.name = "row" + (i - 2).ToString(CultureInfo.InvariantCulture);
                qorIGui3dItem row = panel.GetController().GetItem();
                Vector3 size = new Vector3(Rig.Number(r[2]), Rig.Number(r[3]), 0f);
                row.SetSize(size);
                list.AddRow(row, new Vector3(Rig.Number(r[0]), Rig.Number(r[1]), 0f), size);
            }
            list.SelectionChanged = (selected, previous) => Trace.Add("selected " + Name(selected) + " previous " + Name(previous));
            return "extent " + V(list.GetExtent()) + " offset " + V(list.GetOffset()) + " layer " + widget.gameObject.layer;
        }

        public static string Select(string index)
        {
            list.SelectIndex((int)Rig.Number(index));
            return Selection();
        }

        public static string SelectObject(string name)
        {
            Transform row = list.GetContent().transform.Find(name);
            list.Select(row != null ? row.gameObject : qorGui3dFactory.GuiRoot);
            return Selection();
        }

        static GameObject Highlight()
        {
            FieldInfo field = typeof(qorGui3dScrollListWidget).GetField("highlight", BindingFlags.NonPublic | BindingFlags.Instance);
            return ((qorGui3dPanelWidget)field.GetValue(widget)).gameObject;
        }

        static string Selection()
        {
            string text = "index " + list.GetSelectedIndex() + " row " + Name(list.GetSelectedRow()) + " previous " +
                          list.GetPreviousIndex() + " " + Name(list.GetPreviousRow());
            GameObject highlight = Highlight();
            if (highlight == null || !highlight.activeSelf)
                return text + " | highlight off";
            Transform t = highlight.transform;
            return text + " | highlight under " + t.parent.gameObject.name + " at " + V(t.localPosition) + " size " +
                   V(highlight.GetComponent<qorGui3dPanelWidget>().GetController().GetItem().GetSize());
        }

        public static string Content()
        {
            return V(list.GetContent().transform.localPosition);
        }

        // The content's y in full, to tell the end itself from a place just short of it.
        public static string ExactY()
        {
            return list.GetContent().transform.localPosition.y.ToString("R", CultureInfo.InvariantCulture);
        }

        public static string MoveContent(string spec)
        {
            string[] f = spec.Split(' ');
            list.GetContent().transform.localPosition = new Vector3(Rig.Number(f[0]), Rig.Number(f[1]), 0f);
            return null;
        }

        public static string Refresh()
        {
            list.Refresh();
            return Content() + " " + Shown();
        }

        // One character a row: 1 active, 0 not.
        public static string Shown()
        {
            StringBuilder text = new StringBuilder();
            foreach (qorIGui3dItem row in list.GetRows())
                text.Append(row.GetGameObject().activeSelf ? '1' : '0');
            return text.ToString();
        }

        public static string MoveList(string spec)
        {
            string[] f = spec.Split(' ');
            widget.transform.position = new Vector3(Rig.Number(f[0]), Rig.Number(f[1]), 0f);
            return null;
        }

        static string R(Rect rect)
        {
            return N(rect.X) + "," + N(rect.Y) + "," + N(rect.Width) + "," + N(rect.Height);
        }

        static Camera ClipCamera()
        {
            return qorGui3dFactory.GuiRoot.transform.Find("ScrollListCamera").GetComponent<Camera>();
        }

        public static string Clip()
        {
            Camera camera = ClipCamera();
            return "rect " + R(camera.rect) + " size " + N(camera.orthographicSize) + " at " + V(camera.transform.position);
        }

        // "true" or "false": the list shown or hidden; whether its clip camera draws, and where.
        public static string Show(string shown)
        {
            widget.gameObject.SetActive(shown == "true");
            return ClipCamera().enabled + " " + Clip();
        }

        // Twenty-two lists, the first without a layer of its own: each list's layer, and whether its
        // clip camera, content and highlight share it and the camera draws it alone.
        public static string Layers()
        {
            ListScene.Build();
            List<string> layers = new List<string>();
            bool shared = true;
            for (int i = 0; i < 22; i++)
            {
                qorGui3dScrollListWidget made = qorGui3dFactory.CreateScrollList(i > 0);
                qorGui3dScrollListLogic logic = made.GetController();
                int layer = made.gameObject.layer;
                layers.Add(layer.ToString(CultureInfo.InvariantCulture));
                Camera camera = logic.DetachClipCamera();
                shared &= camera.cullingMask == 1 && camera.gameObject.layer == 0 && logic.GetContent().layer == layer;
                logic.AttachClipCamera(camera);
                shared &= camera.cullingMask == 1 << layer && camera.gameObject.layer == layer && camera.orthographic;
                made.gameObject.name = "list" + i.ToString(CultureInfo.InvariantCulture);
            }
            qorGui3dScrollListLogic first = qorGui3dFactory.GuiRoot.transform.Find("list0").GetComponent<qorGui3dScrollListWidget>().GetController();
            Camera detached = first.DetachClipCamera();
            return string.Join(" ", layers.ToArray()) + " | shared " + shared + " | detached " + (detached != null) + " again " +
                   (first.DetachClipCamera() != null);
        }

        // "colour": the rows are drawn in it (r,g,b).
        public static string Paint(string colour)
        {
            string[] c = colour.Split(',');
            foreach (qorIGui3dItem row in list.GetRows())
                row.GetMaterialRenderer().SetColor(new Color(Rig.Number(c[0]), Rig.Number(c[1]), Rig.Number(c[2]), 1f));
            return null;
        }

        public static string Fit(string spec)
        {
            string[] f = spec.Split(' ');
            list.SetViewCamera(qorGui3dFactory.GuiCamera.GetCamera(), (int)Rig.Number(f[0]), f[1] == "fit");
            return "view " + V(list.GetViewSize()) + " at " + V(widget.transform.position) + " taken " +
                   (list.TakeViewCamera() != null) + " " + (list.TakeViewCamera() != null);
        }

        public static string Colour(string colour)
        {
            string[] c = colour.Split(',');
            list.SetHighlightColor(new Color(Rig.Number(c[0]), Rig.Number(c[1]), Rig.Number(c[2]), 1f));
            return ListScene.C(list.GetHighlightColor());
        }
    }
}
