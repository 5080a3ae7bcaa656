using System.Collections;
using VaravEngine;

namespace qor.Tween
{
    // The static entry points that start a tween. Each comes as a short form of a few plain values,
    // which builds exactly those entries, and as a table form: it cleans the caller's table,
    // applies its own rules, records its kind and mode words and launches.
    public partial class TweenDriver
    {
        internal const string NoFadeOverlayMessage = "Screen fades need the fade overlay: add it with FadeOverlayAdd first.";
        internal const string ValueArgumentsMessage = "Value tweens need updatemessage, from and to.";
        internal const string ValueTypeMessage = "Value tweens run from a float, Vector2, Vector3, Color or Rect; from holds another type.";

        // Values.

        public static void TweenValue(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            if (!args.Contains(TweenWords.UpdateMessage) || !args.Contains(TweenWords.From) || !args.Contains(TweenWords.To))
            {
                Debug.LogError(ValueArgumentsMessage);
                return;
            }
            args[TweenWords.Kind] = TweenWords.ValueKind;
            string mode = ValueModeOf(args[TweenWords.From]);
            if (mode == null)
            {
                Debug.LogError(ValueTypeMessage);
                return;
            }
            args[TweenWords.Mode] = mode;
            DefaultToLinear(args);
            Launch(target, args);
        }

        // The value's own type names the mode; the cleaning already made whole numbers floats.
        static string ValueModeOf(object from)
        {
            if (from is Vector2)
                return TweenWords.Vector2Mode;
            if (from is Vector3)
                return TweenWords.Vector3Mode;
            if (from is Rect)
                return TweenWords.RectMode;
            if (from is float)
                return TweenWords.FloatMode;
            if (from is Color)
                return TweenWords.ColorMode;
            return null;
        }

        // Colours.

        public static void TweenColorTo(GameObject target, Color color, float time)
        {
            TweenColorTo(target, BuildArguments(TweenWords.Color, color, TweenWords.Duration, time));
        }

        public static void TweenColorTo(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            if (TweensChildren(args))
            {
                foreach (Transform child in target.transform)
                    TweenColorTo(child.gameObject, ChildCopy(args));
            }
            DefaultToLinear(args);
            LaunchAs(target, args, TweenWords.ColorKind, TweenWords.ToMode);
        }

        public static void TweenColorFrom(GameObject target, Color color, float time)
        {
            TweenColorFrom(target, BuildArguments(TweenWords.Color, color, TweenWords.Duration, time));
        }

        public static void TweenColorFrom(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            if (TweensChildren(args))
            {
                foreach (Transform child in target.transform)
                    TweenColorFrom(child.gameObject, ChildCopy(args));
            }
            DefaultToLinear(args);

            TweenColorAccess source = TweenColorAccess.Of(target);
            Color start = source.Present ? source.Read() : new Color(0, 0, 0, 0);
            Color shown = start;
            if (args.Contains(TweenWords.Color))
            {
                shown = (Color)args[TweenWords.Color];
            }
            else
            {
                if (args.Contains(TweenWords.R))
                    shown.r = (float)args[TweenWords.R];
                if (args.Contains(TweenWords.G))
                    shown.g = (float)args[TweenWords.G];
                if (args.Contains(TweenWords.B))
                    shown.b = (float)args[TweenWords.B];
                if (args.Contains(TweenWords.A))
                    shown.a = (float)args[TweenWords.A];
            }
            // The alpha shown now is spent here: left in the table, the colour tween would also
            // take it as its end.
            if (args.Contains(TweenWords.Amount))
            {
                shown.a = (float)args[TweenWords.Amount];
                args.Remove(TweenWords.Amount);
            }
            else if (args.Contains(TweenWords.Alpha))
            {
                shown.a = (float)args[TweenWords.Alpha];
                args.Remove(TweenWords.Alpha);
            }
            if (source.Present)
                source.Write(shown);
            args[TweenWords.Color] = start;
            LaunchAs(target, args, TweenWords.ColorKind, TweenWords.ToMode);
        }

        public static void TweenAlphaTo(GameObject target, float alpha, float time)
        {
            TweenAlphaTo(target, BuildArguments(TweenWords.Alpha, alpha, TweenWords.Duration, time));
        }

        public static void TweenAlphaTo(GameObject target, Hashtable args)
        {
            TweenColorTo(target, args);
        }

        public static void TweenAlphaFrom(GameObject target, float alpha, float time)
        {
            TweenAlphaFrom(target, BuildArguments(TweenWords.Alpha, alpha, TweenWords.Duration, time));
        }

        public static void TweenAlphaFrom(GameObject target, Hashtable args)
        {
            TweenColorFrom(target, args);
        }

        // Screen fades colour the fade overlay.

        public static void TweenScreenFadeTo(float amount, float time)
        {
            if (!fadeOverlay)
            {
                Debug.LogError(NoFadeOverlayMessage);
                return;
            }
            TweenScreenFadeTo(BuildArguments(TweenWords.Amount, amount, TweenWords.Duration, time));
        }

        public static void TweenScreenFadeTo(Hashtable args)
        {
            if (!fadeOverlay)
            {
                Debug.LogError(NoFadeOverlayMessage);
                return;
            }
            TweenColorTo(fadeOverlay, args);
        }

        public static void TweenScreenFadeFrom(float amount, float time)
        {
            if (!fadeOverlay)
            {
                Debug.LogError(NoFadeOverlayMessage);
                return;
            }
            TweenScreenFadeFrom(BuildArguments(TweenWords.Amount, amount, TweenWords.Duration, time));
        }

        public static void TweenScreenFadeFrom(Hashtable args)
        {
            if (!fadeOverlay)
            {
                Debug.LogError(NoFadeOverlayMessage);
                return;
            }
            TweenColorFrom(fadeOverlay, args);
        }

        // Audio.

        public static void TweenAudioTo(GameObject target, float volume, float pitch, float time)
        {
            TweenAudioTo(target, BuildArguments(TweenWords.Volume, volume, TweenWords.Pitch, pitch, TweenWords.Duration, time));
        }

        public static void TweenAudioTo(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            DefaultToLinear(args);
            LaunchAs(target, args, TweenWords.AudioKind, TweenWords.ToMode);
        }

        public static void TweenAudioFrom(GameObject target, float volume, float pitch, float time)
        {
            TweenAudioFrom(target, BuildArguments(TweenWords.Volume, volume, TweenWords.Pitch, pitch, TweenWords.Duration, time));
        }

        public static void TweenAudioFrom(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            AudioSource source = args.Contains(TweenWords.SoundSource) ? (AudioSource)args[TweenWords.SoundSource] : target.audio;
            if (source == null)
            {
                Debug.LogError(NoAudioSourceMessage);
                return;
            }
            float startVolume = source.volume, startPitch = source.pitch;
            source.volume = args.Contains(TweenWords.Volume) ? (float)args[TweenWords.Volume] : startVolume;
            source.pitch = args.Contains(TweenWords.Pitch) ? (float)args[TweenWords.Pitch] : startPitch;
            args[TweenWords.Volume] = startVolume;
            args[TweenWords.Pitch] = startPitch;
            DefaultToLinear(args);
            LaunchAs(target, args, TweenWords.AudioKind, TweenWords.ToMode);
        }

        // The caller's mode word, if any, stays: a clip tween has none of its own.
        public static void PlayClip(GameObject target, AudioClip clip, float delay)
        {
            PlayClip(target, BuildArguments(TweenWords.Clip, clip, TweenWords.Delay, delay));
        }

        public static void PlayClip(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            args[TweenWords.Kind] = TweenWords.PlayClipKind;
            Launch(target, args);
        }

        // Facing.

        public static void TweenFaceTo(GameObject target, Vector3 lookTarget, float time)
        {
            TweenFaceTo(target, BuildArguments(TweenWords.LookAt, lookTarget, TweenWords.Duration, time));
        }

        public static void TweenFaceTo(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            Transform other = ExactTransform(args[TweenWords.LookAt]);
            if (other != null)
            {
                args[TweenWords.Position] = other.position;
                args[TweenWords.Rotation] = other.GetWorldEulerAngles();
            }
            LaunchAs(target, args, TweenWords.FaceKind, TweenWords.ToMode);
        }

        public static void TweenFaceFrom(GameObject target, Vector3 lookTarget, float time)
        {
            TweenFaceFrom(target, BuildArguments(TweenWords.LookAt, lookTarget, TweenWords.Duration, time));
        }

        // Turns the object to the look target at once and tweens back to where it faced.
        public static void TweenFaceFrom(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            Transform turned = target.transform;
            Vector3 start = turned.GetWorldEulerAngles();
            object up = args[TweenWords.UpVector];
            Vector3 upVector = up == null ? DefaultSettings.upVector : (Vector3)up;
            object lookAt = args[TweenWords.LookAt];
            Transform other = ExactTransform(lookAt);
            if (other != null)
                turned.LookAt(other, upVector);
            else if (lookAt is Vector3)
                turned.LookAt((Vector3)lookAt, upVector);
            if (args.Contains(TweenWords.TurnAxis))
            {
                Vector3 angles = turned.GetWorldEulerAngles();
                string axis = (string)args[TweenWords.TurnAxis];
                if (axis == TweenWords.X)
                {
                    angles.y = start.y;
                    angles.z = start.z;
                }
                else if (axis == TweenWords.Y)
                {
                    angles.x = start.x;
                    angles.z = start.z;
                }
                else if (axis == TweenWords.Z)
                {
                    angles.x = start.x;
                    angles.y = start.y;
                }
                turned.SetWorldEulerAngles(angles);
            }
            args[TweenWords.Rotation] = start;
            LaunchAs(target, args, TweenWords.RotateKind, TweenWords.ToMode);
        }

        // Moves.

        public static void TweenMoveTo(GameObject target, Vector3 position, float time)
        {
            TweenMoveTo(target, BuildArguments(TweenWords.Position, position, TweenWords.Duration, time));
        }

        public static void TweenMoveTo(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            SnapshotTransform(args, TweenWords.Position);
            LaunchAs(target, args, TweenWords.MoveKind, TweenWords.ToMode);
        }

        public static void TweenMoveFrom(GameObject target, Vector3 position, float time)
        {
            TweenMoveFrom(target, BuildArguments(TweenWords.Position, position, TweenWords.Duration, time));
        }

        // Places the object at the given position, or the path's first point, and moves it back.
        public static void TweenMoveFrom(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            Transform moved = target.transform;
            bool local = args.Contains(TweenWords.UseLocal) ? (bool)args[TweenWords.UseLocal] : DefaultSettings.useLocal;
            Vector3 current = local ? moved.localPosition : moved.position;
            if (args.Contains(TweenWords.Path))
            {
                Vector3[] points = PathPointsOf(args[TweenWords.Path]);
                // An empty path places nothing; its move refuses it when it begins.
                if (points.Length > 0)
                {
                    if (points[points.Length - 1] != moved.position)
                    {
                        Vector3[] back = new Vector3[points.Length + 1];
                        points.CopyTo(back, 0);
                        back[points.Length] = current;
                        points = back;
                    }
                    Place(moved, local, points[0]);
                }
                args[TweenWords.Path] = points;
            }
            else
            {
                Vector3 shown = current;
                if (args.Contains(TweenWords.Position))
                    shown = TransformOrVector(args[TweenWords.Position], t => t.position, current);
                else
                    shown = AxisKeysOf(args, current);
                Place(moved, local, shown);
                args[TweenWords.Position] = current;
            }
            LaunchAs(target, args, TweenWords.MoveKind, TweenWords.ToMode);
        }

        static void Place(Transform moved, bool local, Vector3 position)
        {
            if (local)
                moved.localPosition = position;
            else
                moved.position = position;
        }

        public static void TweenMoveAdd(GameObject target, Vector3 amount, float time)
        {
            TweenMoveAdd(target, BuildArguments(TweenWords.Amount, amount, TweenWords.Duration, time));
        }

        public static void TweenMoveAdd(GameObject target, Hashtable args)
        {
            LaunchAs(target, NormalizeArguments(args), TweenWords.MoveKind, TweenWords.AddMode);
        }

        public static void TweenMoveBy(GameObject target, Vector3 amount, float time)
        {
            TweenMoveBy(target, BuildArguments(TweenWords.Amount, amount, TweenWords.Duration, time));
        }

        public static void TweenMoveBy(GameObject target, Hashtable args)
        {
            LaunchAs(target, NormalizeArguments(args), TweenWords.MoveKind, TweenWords.ByMode);
        }

        // Scales.

        public static void TweenScaleTo(GameObject target, Vector3 scale, float time)
        {
            TweenScaleTo(target, BuildArguments(TweenWords.Scale, scale, TweenWords.Duration, time));
        }

        public static void TweenScaleTo(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            SnapshotTransform(args, TweenWords.Scale);
            LaunchAs(target, args, TweenWords.ScaleKind, TweenWords.ToMode);
        }

        public static void TweenScaleFrom(GameObject target, Vector3 scale, float time)
        {
            TweenScaleFrom(target, BuildArguments(TweenWords.Scale, scale, TweenWords.Duration, time));
        }

        public static void TweenScaleFrom(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            Transform scaled = target.transform;
            Vector3 start = scaled.localScale;
            Vector3 shown = args.Contains(TweenWords.Scale) ? TransformOrVector(args[TweenWords.Scale], t => t.localScale, start)
                                                            : AxisKeysOf(args, start);
            scaled.localScale = shown;
            args[TweenWords.Scale] = start;
            LaunchAs(target, args, TweenWords.ScaleKind, TweenWords.ToMode);
        }

        public static void TweenScaleAdd(GameObject target, Vector3 amount, float time)
        {
            TweenScaleAdd(target, BuildArguments(TweenWords.Amount, amount, TweenWords.Duration, time));
        }

        public static void TweenScaleAdd(GameObject target, Hashtable args)
        {
            LaunchAs(target, NormalizeArguments(args), TweenWords.ScaleKind, TweenWords.AddMode);
        }

        public static void TweenScaleBy(GameObject target, Vector3 amount, float time)
        {
            TweenScaleBy(target, BuildArguments(TweenWords.Amount, amount, TweenWords.Duration, time));
        }

        public static void TweenScaleBy(GameObject target, Hashtable args)
        {
            LaunchAs(target, NormalizeArguments(args), TweenWords.ScaleKind, TweenWords.ByMode);
        }

        // Rotations.

        public static void TweenRotateTo(GameObject target, Vector3 rotation, float time)
        {
            TweenRotateTo(target, BuildArguments(TweenWords.Rotation, rotation, TweenWords.Duration, time));
        }

        public static void TweenRotateTo(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            SnapshotTransform(args, TweenWords.Rotation);
            LaunchAs(target, args, TweenWords.RotateKind, TweenWords.ToMode);
        }

        public static void TweenRotateFrom(GameObject target, Vector3 rotation, float time)
        {
            TweenRotateFrom(target, BuildArguments(TweenWords.Rotation, rotation, TweenWords.Duration, time));
        }

        public static void TweenRotateFrom(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            Transform turned = target.transform;
            bool local = args.Contains(TweenWords.UseLocal) ? (bool)args[TweenWords.UseLocal] : DefaultSettings.useLocal;
            Vector3 start = local ? turned.localEulerAngles : turned.GetWorldEulerAngles();
            Vector3 shown = args.Contains(TweenWords.Rotation)
                                ? TransformOrVector(args[TweenWords.Rotation], t => t.GetWorldEulerAngles(), start)
                                : AxisKeysOf(args, start);
            if (local)
                turned.localEulerAngles = shown;
            else
                turned.SetWorldEulerAngles(shown);
            args[TweenWords.Rotation] = start;
            LaunchAs(target, args, TweenWords.RotateKind, TweenWords.ToMode);
        }

        public static void TweenRotateAdd(GameObject target, Vector3 amount, float time)
        {
            TweenRotateAdd(target, BuildArguments(TweenWords.Amount, amount, TweenWords.Duration, time));
        }

        public static void TweenRotateAdd(GameObject target, Hashtable args)
        {
            LaunchAs(target, NormalizeArguments(args), TweenWords.RotateKind, TweenWords.AddMode);
        }

        public static void TweenRotateBy(GameObject target, Vector3 amount, float time)
        {
            TweenRotateBy(target, BuildArguments(TweenWords.Amount, amount, TweenWords.Duration, time));
        }

        public static void TweenRotateBy(GameObject target, Hashtable args)
        {
            LaunchAs(target, NormalizeArguments(args), TweenWords.RotateKind, TweenWords.ByMode);
        }

        // Shakes and impulses.

        public static void TweenShakePosition(GameObject target, Vector3 amount, float time)
        {
            TweenShakePosition(target, BuildArguments(TweenWords.Amount, amount, TweenWords.Duration, time));
        }

        public static void TweenShakePosition(GameObject target, Hashtable args)
        {
            LaunchAs(target, NormalizeArguments(args), TweenWords.ShakeKind, TweenWords.PositionMode);
        }

        public static void TweenShakeScale(GameObject target, Vector3 amount, float time)
        {
            TweenShakeScale(target, BuildArguments(TweenWords.Amount, amount, TweenWords.Duration, time));
        }

        public static void TweenShakeScale(GameObject target, Hashtable args)
        {
            LaunchAs(target, NormalizeArguments(args), TweenWords.ShakeKind, TweenWords.ScaleMode);
        }

        public static void TweenShakeRotation(GameObject target, Vector3 amount, float time)
        {
            TweenShakeRotation(target, BuildArguments(TweenWords.Amount, amount, TweenWords.Duration, time));
        }

        public static void TweenShakeRotation(GameObject target, Hashtable args)
        {
            LaunchAs(target, NormalizeArguments(args), TweenWords.ShakeKind, TweenWords.RotationMode);
        }

        public static void TweenImpulsePosition(GameObject target, Vector3 amount, float time)
        {
            TweenImpulsePosition(target, BuildArguments(TweenWords.Amount, amount, TweenWords.Duration, time));
        }

        public static void TweenImpulsePosition(GameObject target, Hashtable args)
        {
            LaunchAs(target, ImpulseEased(args), TweenWords.ImpulseKind, TweenWords.PositionMode);
        }

        public static void TweenImpulseRotation(GameObject target, Vector3 amount, float time)
        {
            TweenImpulseRotation(target, BuildArguments(TweenWords.Amount, amount, TweenWords.Duration, time));
        }

        public static void TweenImpulseRotation(GameObject target, Hashtable args)
        {
            LaunchAs(target, ImpulseEased(args), TweenWords.ImpulseKind, TweenWords.RotationMode);
        }

        public static void TweenImpulseScale(GameObject target, Vector3 amount, float time)
        {
            TweenImpulseScale(target, BuildArguments(TweenWords.Amount, amount, TweenWords.Duration, time));
        }

        public static void TweenImpulseScale(GameObject target, Hashtable args)
        {
            LaunchAs(target, ImpulseEased(args), TweenWords.ImpulseKind, TweenWords.ScaleMode);
        }

        // The rules the table forms share.

        static void LaunchAs(GameObject target, Hashtable args, string kind, string mode)
        {
            args[TweenWords.Kind] = kind;
            args[TweenWords.Mode] = mode;
            Launch(target, args);
        }

        // A given easing of any value stays: only its absence is filled.
        static void DefaultToLinear(Hashtable args)
        {
            if (!args.Contains(TweenWords.Easing))
                args[TweenWords.Easing] = EaseKind.Linear;
        }

        // Impulses shape their offsets themselves, whatever easing the caller named.
        static Hashtable ImpulseEased(Hashtable args)
        {
            args = NormalizeArguments(args);
            args[TweenWords.Easing] = EaseKind.Impulse;
            return args;
        }

        static bool TweensChildren(Hashtable args)
        {
            return !args.Contains(TweenWords.WithChildren) || (bool)args[TweenWords.WithChildren];
        }

        static Hashtable ChildCopy(Hashtable args)
        {
            Hashtable copy = (Hashtable)args.Clone();
            copy[TweenWords.ChildTween] = true;
            return copy;
        }

        // Only a transform itself, not some other value that happens to convert to one.
        static Transform ExactTransform(object value)
        {
            return value != null && value.GetType() == typeof(Transform) ? (Transform)value : null;
        }

        // A transform given as the end is read now, as world position, world angles and local
        // scale, so the tween runs to where that object is at the launch.
        static void SnapshotTransform(Hashtable args, string key)
        {
            Transform other = ExactTransform(args[key]);
            if (other == null)
                return;
            args[TweenWords.Position] = other.position;
            args[TweenWords.Rotation] = other.GetWorldEulerAngles();
            args[TweenWords.Scale] = other.localScale;
        }

        // Each of x, y and z present replaces its component of the start.
        static Vector3 AxisKeysOf(Hashtable args, Vector3 start)
        {
            Vector3 shown = start;
            if (args.Contains(TweenWords.X))
                shown.x = (float)args[TweenWords.X];
            if (args.Contains(TweenWords.Y))
                shown.y = (float)args[TweenWords.Y];
            if (args.Contains(TweenWords.Z))
                shown.z = (float)args[TweenWords.Z];
            return shown;
        }
    }
}
