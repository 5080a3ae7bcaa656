using System.Collections.Generic;
using System.Globalization;
using VaravEngine;

namespace InteractionCases
{
    // The login panel 2.4 x 1.8 from (-1.2, 0.9), laid out; its events trace "event:texts".
    public static class LoginCases
    {
        static qorGui3dLoginWidget widget;

        static qorGui3dLoginLogic Login() { return widget.GetController(); }

        public static string Build()
        {
            GuiScene.Build("touch");
            widget = qorGui3dFactory.CreateLogin();
            widget.transform.position = new Vector3(-1.2f, 0.9f, 0f);
            qorGui3dLoginLogic login = Login();
            login.OnProfileAdded = (qorGui3dLoginProfileHandler)System.Delegate.Combine(login.OnProfileAdded,
                new qorGui3dLoginProfileHandler((s, n, a, u, p) => Trace.Add("added:" + Join(n, a, u, p))));
            login.OnProfileRemoved = (qorGui3dLoginProfileHandler)System.Delegate.Combine(login.OnProfileRemoved,
                new qorGui3dLoginProfileHandler((s, n, a, u, p) => Trace.Add("removed:" + Join(n, a, u, p))));
            login.OnProfileChanged = (qorGui3dLoginProfileChangedHandler)System.Delegate.Combine(login.OnProfileChanged,
                new qorGui3dLoginProfileChangedHandler((s, before, n, a, u, p) => Trace.Add("changed:" + before + ">" + Join(n, a, u, p))));
            login.OnNext = Tracer(login.OnNext, "next");
            login.OnPrevious = Tracer(login.OnPrevious, "previous");
            login.OnDisconnect = Tracer(login.OnDisconnect, "disconnect");
            login.OnConnect = (qorGui3dLoginHandler)System.Delegate.Combine(login.OnConnect, new qorGui3dLoginHandler(s => {
                string n, a, u, p;
                s.GetFields(out n, out a, out u, out p);
                Trace.Add("connect:" + Join(n, a, u, p));
            }));
            login.GetItem().SetSize(new Vector3(2.4f, 1.8f, 0f));
            login.Arrange();
            return null;
        }

        static qorGui3dLoginHandler Tracer(qorGui3dLoginHandler current, string name)
        {
            return (qorGui3dLoginHandler)System.Delegate.Combine(current, new qorGui3dLoginHandler(s => Trace.Add(name)));
        }

        static string Join(string n, string a, string u, string p) { return n + "|" + a + "|" + u + "|" + p; }

        public static string Kinds()
        {
            qorGui3dLoginLogic login = Login();
            return GuiScene.Kinds(login) + " same " + (login.AsLogin() == login);
        }

        // "n,a,u,p;...": profiles added as the home controller adds the stored ones, then index 0.
        public static string Profiles(string spec)
        {
            foreach (string profile in spec.Split(';'))
            {
                string[] f = profile.Split(',');
                Login().AddProfile(f[0], f[1], f[2], f[3]);
            }
            Login().SetCurrentIndex(0);
            return Form();
        }

        public static string Form()
        {
            string n, a, u, p;
            Login().GetFields(out n, out a, out u, out p);
            return "index " + Login().GetCurrentIndex() + " of " + Login().GetProfileCount() + ": " + Join(n, a, u, p);
        }

        public static string SetIndex(string index)
        {
            Login().SetCurrentIndex((int)GuiScene.Number(index));
            return Form();
        }

        static qorIGui3dItem Part(string name)
        {
            qorGui3dLoginLogic login = Login();
            switch (name)
            {
                case "name": return login.GetNameField().GetItem();
                case "address": return login.GetAddressField().GetItem();
                case "user": return login.GetUserField().GetItem();
                case "password": return login.GetPasswordField().GetItem();
                case "label": return login.GetLabel(1).GetItem();
                case "next": return login.GetNextButton().GetItem();
                case "previous": return login.GetPreviousButton().GetItem();
                case "connect": return login.GetConnectButton().GetItem();
                default: return login.GetDisconnectButton().GetItem();
            }
        }

        // The screen pixel of the part's centre.
        public static string Where(string name)
        {
            Vector3 centre = Part(name).GetBounds().Center;
            Vector3 pixel = qorGui3dFactory.GuiCamera.GetCamera().WorldToScreenPoint(centre);
            return pixel.x.ToString("0", CultureInfo.InvariantCulture) + " " + pixel.y.ToString("0", CultureInfo.InvariantCulture);
        }

        // Each part's size and place, and the colours of a field and a button.
        public static string Layout()
        {
            List<string> parts = new List<string>();
            foreach (string name in new[] {"previous", "next", "label", "address", "disconnect", "connect"})
            {
                qorIGui3dItem item = Part(name);
                parts.Add(name + " " + GuiScene.V(item.GetSize()) + " at " + GuiScene.V(item.GetTransform().localPosition));
            }
            return string.Join(" | ", parts.ToArray());
        }

        // "field": that field's colour and the next button's.
        public static string Colours(string field)
        {
            return "field " + GuiScene.C(Part(field).GetMaterialRenderer().GetColor()) + " next " +
                   GuiScene.C(Part("next").GetMaterialRenderer().GetColor());
        }

        public static string Disable()
        {
            widget.enabled = false;
            return Colours("name");
        }
    }
}
