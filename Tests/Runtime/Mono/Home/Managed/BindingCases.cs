using System;
using System.Collections.Generic;
using qor.Zorva;

namespace InteractionCases
{
    public static class BindingCases
    {
        static qorZorvaParameterBinding binding;

        // A new binding: "Pending 'Label' ForceSend id | the chain's members".
        public static string Fresh()
        {
            binding = new qorZorvaParameterBinding();
            return binding.Pending + " '" + binding.Label + "' " + binding.ForceSend + " " + binding.ParameterId + " | " + Chain();
        }

        static string Chain()
        {
            List<string> names = new List<string>();
            foreach (Delegate d in binding.FrameHandler.GetInvocationList())
                names.Add((d.Target == binding ? "own." : "other.") + d.Method.Name);
            return string.Join(" ", names.ToArray());
        }

        public static string SetNoneHandler()
        {
            binding.FrameHandler = null;
            return Chain();
        }

        // "kind kind ...": Pending after each frame, the binding fresh and made to wait by a send first.
        public static string Kinds(string kinds)
        {
            List<string> states = new List<string>();
            foreach (string kind in kinds.Split(' '))
            {
                binding = new qorZorvaParameterBinding();
                WireFrame frame = WidgetCases.MakeFrame(int.Parse(kind), 3, "1");
                binding.FrameHandler(frame);
                states.Add(binding.Pending.ToString());
            }
            return string.Join(" ", states.ToArray());
        }

        // A send without a session controller: dropped, and Pending stays as an answer left it.
        public static string SendWithoutSession()
        {
            binding = new qorZorvaParameterBinding();
            binding.FrameHandler(WidgetCases.MakeFrame(2, 3, "1"));
            binding.SendByte(1);
            binding.SendFloat(1f);
            binding.SendString("x");
            binding.SendBytes(new byte[] {1});
            binding.SendUInt32(1);
            return binding.Pending.ToString();
        }

        // "id kind": a binding on the session's controller under the id, Pending cleared by an
        // answer, then one value of the kind (byte, float, string, bytes, uint) sent; Pending after it.
        public static string Send(string spec)
        {
            string[] f = spec.Split(' ');
            binding = new qorZorvaParameterBinding();
            binding.ParameterId = int.Parse(f[0]);
            binding.SessionController = SessionCases.Session.Controller;
            binding.FrameHandler(WidgetCases.MakeFrame(2, 3, "1"));
            switch (f[1])
            {
                case "byte": binding.SendByte(1); break;
                case "float": binding.SendFloat(21.5f); break;
                case "string": binding.SendString("on"); break;
                case "bytes": binding.SendBytes(new byte[] {1, 2, 3}); break;
                case "uint": binding.SendUInt32(0xFF000000u); break;
            }
            return binding.Pending.ToString();
        }

        public static string Pending()
        {
            return binding.Pending.ToString();
        }

        // The session's downstream frames reach the binding as the floor plan routes them.
        public static string Route()
        {
            DriverUqam driver = SessionCases.Session.Controller.Driver;
            driver.FrameReceived += (d, frame) => {
                if (frame.GetId() == binding.ParameterId)
                    binding.FrameHandler(frame);
            };
            return null;
        }
    
        static string lastFrame = "";

        // "id": a binding under the id, routed, whose frames are kept; then the session queries the id.
        public static string Query(string id)
        {
            binding = new qorZorvaParameterBinding();
            binding.ParameterId = int.Parse(id);
            binding.SessionController = SessionCases.Session.Controller;
            binding.FrameHandler += frame => lastFrame = "kind " + frame.GetKind() + " type " + frame.GetType() + " value " + frame.GetValueString();
            lastFrame = "";
            Route();
            SessionCases.Session.Controller.Driver.SessionClient.QueryValue(uint.Parse(id));
            return null;
        }

        static readonly List<string> handed = new List<string>();

        // "id": a binding under the id on the session, routed, whose chain writes down each value it
        // is handed, as a widget would show it.
        public static string Watch(string id)
        {
            binding = new qorZorvaParameterBinding();
            binding.ParameterId = int.Parse(id);
            binding.SessionController = SessionCases.Session.Controller;
            binding.FrameHandler += frame => handed.Add(frame.GetValueString());
            handed.Clear();
            Route();
            return null;
        }

        // The values the chain was handed since the last call.
        public static string Handed()
        {
            string text = string.Join(" ", handed.ToArray());
            handed.Clear();
            return text;
        }

        // "value": sent as a byte; "Pending | the values handed meanwhile".
        public static string SendAndWatch(string value)
        {
            binding.SendByte(byte.Parse(value));
            return binding.Pending + " | " + Handed();
        }

        // The session was lost: "restored Pending | the values handed meanwhile".
        public static string Unanswered()
        {
            bool restored = binding.RestoreIfUnanswered();
            return restored + " " + binding.Pending + " | " + Handed();
        }

        public static string LastFrame()
        {
            return lastFrame;
        }
    }
}
