namespace qor.Tween
{
    // Every argument key, kind word and mode word of the tweening library. Keys are matched in
    // lower case, so every text here is lower case; where a key and a word coincide they share
    // one text.
    public static class TweenWords
    {
        // Keys.
        public const string TweenId = "tweenid";
        public const string Target = "target";
        public const string Kind = "kind";
        public const string Mode = "mode";
        public const string TweenName = "tweenname";
        public const string Duration = "duration";
        public const string Delay = "delay";
        public const string Easing = "easing";
        public const string Looping = "looping";
        public const string ColorProperty = "colorproperty";
        public const string Space = "space";
        public const string UseLocal = "uselocal";
        public const string RealTime = "realtime";
        public const string Speed = "speed";
        public const string From = "from";
        public const string To = "to";
        public const string Amount = "amount";
        public const string Position = "position";
        public const string Rotation = "rotation";
        public const string Scale = "scale";
        public const string X = "x";
        public const string Y = "y";
        public const string Z = "z";
        public const string Color = "color";
        public const string R = "r";
        public const string G = "g";
        public const string B = "b";
        public const string A = "a";
        public const string Alpha = "alpha";
        public const string WithChildren = "withchildren";
        public const string ChildTween = "childtween";
        public const string Path = "path";
        public const string LookAt = "lookat";
        public const string FaceTravel = "facetravel";
        public const string FaceLead = "facelead";
        public const string FaceDuration = "faceduration";
        public const string UpVector = "upvector";
        public const string TurnAxis = "turnaxis";
        public const string FromCurrent = "fromcurrent";
        public const string Volume = "volume";
        public const string Pitch = "pitch";
        public const string SoundSource = "soundsource";
        public const string Clip = "clip";

        // Callback keys; a callback key joined with the target's text names the receiver, joined
        // with ParamSuffix the argument sent with the message.
        public const string StartMessage = "startmessage";
        public const string UpdateMessage = "updatemessage";
        public const string CompleteMessage = "completemessage";
        public const string ParamSuffix = "param";
        public const string UpdateMessageParam = UpdateMessage + ParamSuffix;

        // Kind words.
        public const string ValueKind = "value";
        public const string ColorKind = Color;
        public const string AudioKind = "audio";
        public const string MoveKind = "move";
        public const string ScaleKind = Scale;
        public const string RotateKind = "rotate";
        public const string ShakeKind = "shake";
        public const string ImpulseKind = "impulse";
        public const string FaceKind = "face";
        public const string PlayClipKind = "playclip";

        // Mode words: the change, the value type of a value tween, the property of a shake or impulse.
        public const string ToMode = To;
        public const string ByMode = "by";
        public const string AddMode = "add";
        public const string FloatMode = "float";
        public const string Vector2Mode = "vector2";
        public const string Vector3Mode = "vector3";
        public const string ColorMode = Color;
        public const string RectMode = "rect";
        public const string PositionMode = Position;
        public const string RotationMode = Rotation;
        public const string ScaleMode = Scale;
    }
}
