using System.Collections.Generic;
using qor.Varav;
using VaravEngine;

namespace InteractionCases
{
    // Text fields 1 x 0.2 hanging from their top-left corner: "name" from (-0.5, 0.1) covers
    // pixels 200..440 x 216..264 around the screen's centre, "other" from (-0.5, -0.5) pixels
    // 200..440 x 72..120; the background lies around them. Every edit event traces
    // "event:field:text".
    public static class TextFieldCases
    {
        static readonly Dictionary<string, qorGui3dTextWidget> fields = new Dictionary<string, qorGui3dTextWidget>();

        static string V(Vector3 value) { return GuiScene.V(value); }
        static string N(float value) { return GuiScene.N(value); }

        // "touch|keys": the GUI on a touch screen or on the hardware keyboard, and its two fields.
        public static string Build(string touch)
        {
            fields.Clear();
            GuiScene.Build(touch);
            Make("name", new Vector3(-0.5f, 0.1f, 0f));
            Make("other", new Vector3(-0.5f, -0.5f, 0f));
            return null;
        }

        static void Make(string name, Vector3 position)
        {
            qorGui3dTextWidget widget = qorGui3dFactory.CreateText();
            widget.gameObject.name = name;
            widget.transform.position = position;
            qorGui3dTextLogic field = widget.GetController();
            field.GetItem().SetSize(new Vector3(1f, 0.2f, 0f));
            field.GetTextRenderer().SetMarked(true);
            field.GetTextRenderer().SetPlaceholder("your " + name);
            // Added to the component's own handlers, as every owner adds its own.
            field.SetOnEditBegin(Add(field.GetOnEditBegin(), Tracer("begin", name)));
            field.SetOnTextChanged(Add(field.GetOnTextChanged(), Tracer("changed", name)));
            field.SetOnEditDone(Add(field.GetOnEditDone(), Tracer("done", name)));
            field.SetOnEditCancel(Add(field.GetOnEditCancel(), Tracer("cancel", name)));
            field.Refresh();
            fields[name] = widget;
        }

        static qorGui3dTextHandler Add(qorGui3dTextHandler current, qorGui3dTextHandler handler)
        {
            return (qorGui3dTextHandler)System.Delegate.Combine(current, handler);
        }

        static qorGui3dTextHandler Tracer(string kind, string name)
        {
            return sender => Trace.Add(kind + ":" + name + ":" + sender.GetTextRenderer().GetText());
        }

        static qorGui3dTextLogic Field(string name) { return fields[name].GetController(); }

        // "field text type secure alert autocorrection marked": the field's settings.
        public static string Configure(string spec)
        {
            string[] f = spec.Split(' ');
            qorGui3dTextLogic field = Field(f[0]);
            field.GetTextRenderer().SetText(f[1] == "-" ? "" : f[1]);
            field.SetKeyboardType((int)GuiScene.Number(f[2]));
            field.SetSecure(f[3] == "1");
            field.SetAlert(f[4] == "1");
            field.SetAutocorrection(f[5] == "1");
            field.GetTextRenderer().SetMarked(f[6] == "1");
            field.Refresh();
            return null;
        }

        public static string Kinds()
        {
            qorGui3dTextLogic field = Field("name");
            return GuiScene.Kinds(field) + " same " + (field.AsText() == field);
        }

        static Transform CaretTransform()
        {
            return qorGui3dTextLogic.GetCaret().GetItem().GetTransform();
        }

        // The field's text, what it shows, the caret and the focus.
        public static string State(string name)
        {
            qorGui3dTextLogic field = Field(name);
            qorIGui3dItem caret = qorGui3dTextLogic.GetCaret().GetItem();
            qorGui3dTextLogic focused = qorGui3dTextLogic.GetFocused();
            string shown = field.GetTextRenderer().GetGameObject().GetComponent<TextMesh>().text;
            return "text '" + field.GetTextRenderer().GetText() + "' shows '" + shown + "' caret " + caret.IsActive() +
                   " focused " + (focused == null ? "none" : focused.GetItem().GetGameObject().name) + " entry " +
                   (qorSystem.keyboardHandler != null);
        }

        // Where the caret stands against the field's text: its position, the text's right edge and
        // origin, one space's width, and its size.
        public static string Caret(string name)
        {
            qorGui3dTextLogic field = Field(name);
            qorGui3dTextRenderer text = (qorGui3dTextRenderer)field.GetTextRenderer();
            qorIGui3dItem caret = qorGui3dTextLogic.GetCaret().GetItem();
            Vector3 position = CaretTransform().position;
            Bounds bounds = text.GetBounds();
            float space = text.MeasureSeparator();
            Vector3 origin = text.GetTransform().position;
            Vector3 fieldOrigin = field.GetItem().GetTransform().position;
            return "at " + V(position) + " spaces right of text " + N((position.x - bounds.MaxCorner.x) / space) + " z at text " +
                   (System.Math.Abs(position.z - bounds.MaxCorner.z) < 1e-5f) + " origin x " + (System.Math.Abs(position.x - origin.x) < 1e-5f) +
                   " origin z " + (System.Math.Abs(position.z - origin.z) < 1e-5f) + " y at field " +
                   (System.Math.Abs(position.y - fieldOrigin.y) < 1e-5f) + " space " + (space > 0.005f) + " size " +
                   V(caret.GetSize()) + " layer " + caret.GetLayer() + " colour " + GuiScene.C(caret.GetMaterialRenderer().GetColor());
        }

        public static string SetCaretAlpha(string alpha)
        {
            qorIGui3dMaterialRenderer surface = qorGui3dTextLogic.GetCaret().GetItem().GetMaterialRenderer();
            Color color = surface.GetColor();
            color.a = GuiScene.Number(alpha);
            surface.SetColor(color);
            return null;
        }

        public static string CaretAlpha()
        {
            return N(qorGui3dTextLogic.GetCaret().GetItem().GetMaterialRenderer().GetColor().a);
        }

        // "field rate": one blink step of the field, then the caret's alpha.
        public static string Blink(string spec)
        {
            string[] f = spec.Split(' ');
            Field(f[0]).BlinkCaret(GuiScene.Number(f[1]));
            return CaretAlpha();
        }

        // "action text": the open entry's handler called as the system glue would, which ends the
        // entry for anything but a change.
        public static string Report(string spec)
        {
            string[] f = spec.Split(' ');
            qorSystem.KeyboardHandler handler = qorSystem.keyboardHandler;
            if (handler == null)
                return "no entry";
            int action = (int)GuiScene.Number(f[0]);
            if (action != (int)qorSystem.EKeybordAction.Change)
                qorSystem.keyboardHandler = null;
            handler((qorSystem.EKeybordAction)action, f.Length > 1 ? f[1] : "");
            return null;
        }

        public static string Close(string hide)
        {
            qorSystem.CloseKeyboard(hide == "hide");
            return null;
        }

        // The GUI camera rig's position and the visible area's upper-right corner.
        public static string Anchor()
        {
            qorGui3dAnchor rig = qorGui3dFactory.GuiCamera;
            return V(rig.transform.position) + " top " + N(rig.GetVisibleMax().y) + " field top " +
                   N(Field("other").GetItem().GetBounds().MaxCorner.y);
        }
    }
}
