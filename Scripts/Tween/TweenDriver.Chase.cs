using System.Collections;
using VaravEngine;

namespace qor.Tween
{
    // One damped step toward a target per call, for scripts that follow a moving target every
    // frame. Nothing survives a call: the velocity starts at zero each time.
    public partial class TweenDriver
    {
        internal const string FaceWithoutLookAtMessage = "Tween face chase needs a lookat point or transform.";
        internal const string AudioWithoutSourceMessage = "Tween audio chase needs an audio source: give soundsource or add one to the object.";
        const float FaceDurationShare = 0.15f;

        // The smoothing time of every chase but the face one.
        static float ChaseTime(Hashtable args)
        {
            if (args.Contains(TweenWords.Duration))
                return (float)args[TweenWords.Duration] * DefaultSettings.updateTimeFactor;
            return DefaultSettings.updateTime;
        }

        static Vector3 DampAngles(Vector3[] values, float time)
        {
            return new Vector3(Mathf.DampAngleTowards(values[0].x, values[1].x, ref values[2].x, time),
                               Mathf.DampAngleTowards(values[0].y, values[1].y, ref values[2].y, time),
                               Mathf.DampAngleTowards(values[0].z, values[1].z, ref values[2].z, time));
        }

        static Vector3 DampPlain(Vector3[] values, float time)
        {
            return new Vector3(Mathf.DampTowards(values[0].x, values[1].x, ref values[2].x, time),
                               Mathf.DampTowards(values[0].y, values[1].y, ref values[2].y, time),
                               Mathf.DampTowards(values[0].z, values[1].z, ref values[2].z, time));
        }

        static bool UsesLocal(Hashtable args)
        {
            return args.Contains(TweenWords.UseLocal) ? (bool)args[TweenWords.UseLocal] : DefaultSettings.useLocal;
        }

        // Without a value under the key, each of the three single-axis keys present replaces its axis.
        static Vector3 AxisOverrides(Hashtable args, Vector3 value)
        {
            if (args.Contains(TweenWords.X))
                value.x = (float)args[TweenWords.X];
            if (args.Contains(TweenWords.Y))
                value.y = (float)args[TweenWords.Y];
            if (args.Contains(TweenWords.Z))
                value.z = (float)args[TweenWords.Z];
            return value;
        }

        public static void ChaseAlpha(GameObject target, float alpha, float time)
        {
            ChaseAlpha(target, BuildArguments(TweenWords.Alpha, alpha, TweenWords.Duration, time));
        }

        public static void ChaseAlpha(GameObject target, Hashtable args)
        {
            args[TweenWords.A] = args[TweenWords.Alpha];
            ChaseColor(target, args);
        }

        public static void ChaseColor(GameObject target, Color color, float time)
        {
            ChaseColor(target, BuildArguments(TweenWords.Color, color, TweenWords.Duration, time));
        }

        public static void ChaseColor(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            Color[] values = new Color[4];
            float time = ChaseTime(args);
            if (!args.Contains(TweenWords.WithChildren) || (bool)args[TweenWords.WithChildren])
            {
                foreach (Transform child in target.transform)
                    ChaseColor(child.gameObject, args);
            }
            TweenColorAccess access = TweenColorAccess.Of(target);
            if (access.Present)
                values[0] = values[1] = access.Read();
            if (args.Contains(TweenWords.Color))
            {
                values[1] = (Color)args[TweenWords.Color];
            }
            else
            {
                if (args.Contains(TweenWords.R))
                    values[1].r = (float)args[TweenWords.R];
                if (args.Contains(TweenWords.G))
                    values[1].g = (float)args[TweenWords.G];
                if (args.Contains(TweenWords.B))
                    values[1].b = (float)args[TweenWords.B];
                if (args.Contains(TweenWords.A))
                    values[1].a = (float)args[TweenWords.A];
            }
            values[3].r = Mathf.DampTowards(values[0].r, values[1].r, ref values[2].r, time);
            values[3].g = Mathf.DampTowards(values[0].g, values[1].g, ref values[2].g, time);
            values[3].b = Mathf.DampTowards(values[0].b, values[1].b, ref values[2].b, time);
            values[3].a = Mathf.DampTowards(values[0].a, values[1].a, ref values[2].a, time);
            if (access.Present)
                access.Write(values[3]);
        }

        public static void ChaseAudio(GameObject target, float volume, float pitch, float time)
        {
            ChaseAudio(target, BuildArguments(TweenWords.Volume, volume, TweenWords.Pitch, pitch, TweenWords.Duration, time));
        }

        public static void ChaseAudio(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            Vector2[] values = new Vector2[4];
            float time = ChaseTime(args);
            AudioSource source = args.Contains(TweenWords.SoundSource) ? (AudioSource)args[TweenWords.SoundSource] : target.audio;
            if (source == null)
            {
                Debug.LogError(AudioWithoutSourceMessage);
                return;
            }
            values[0] = values[1] = new Vector2(source.volume, source.pitch);
            if (args.Contains(TweenWords.Volume))
                values[1].x = (float)args[TweenWords.Volume];
            if (args.Contains(TweenWords.Pitch))
                values[1].y = (float)args[TweenWords.Pitch];
            // The angle form: volume and pitch never differ by anything near 180, where it would
            // part from the plain one.
            values[3].x = Mathf.DampAngleTowards(values[0].x, values[1].x, ref values[2].x, time);
            values[3].y = Mathf.DampAngleTowards(values[0].y, values[1].y, ref values[2].y, time);
            source.volume = values[3].x;
            source.pitch = values[3].y;
        }

        public static void ChaseRotation(GameObject target, Vector3 rotation, float time)
        {
            ChaseRotation(target, BuildArguments(TweenWords.Rotation, rotation, TweenWords.Duration, time));
        }

        public static void ChaseRotation(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            Vector3[] values = new Vector3[4];
            float time = ChaseTime(args);
            Transform transform = target.transform;
            Vector3 pre = transform.GetWorldEulerAngles();
            bool local = UsesLocal(args);
            values[0] = local ? transform.localEulerAngles : pre;
            if (args.Contains(TweenWords.Rotation))
            {
                object value = args[TweenWords.Rotation];
                if (value != null && value.GetType() == typeof(Transform))
                    values[1] = ((Transform)value).GetWorldEulerAngles();
                else if (value is Vector3)
                    values[1] = (Vector3)value;
            }
            values[3] = DampAngles(values, time);
            if (local)
                transform.localEulerAngles = values[3];
            else
                transform.SetWorldEulerAngles(values[3]);
            Rigidbody body = target.rigidbody;
            if (body != null)
            {
                // The body carries the turn out at its next step; until then the pose stays.
                Vector3 post = transform.GetWorldEulerAngles();
                transform.SetWorldEulerAngles(pre);
                body.MoveRotation(Quaternion.Euler(post));
            }
        }

        public static void ChaseScale(GameObject target, Vector3 scale, float time)
        {
            ChaseScale(target, BuildArguments(TweenWords.Scale, scale, TweenWords.Duration, time));
        }

        public static void ChaseScale(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            Vector3[] values = new Vector3[4];
            float time = ChaseTime(args);
            Transform transform = target.transform;
            values[0] = values[1] = transform.localScale;
            if (args.Contains(TweenWords.Scale))
            {
                object value = args[TweenWords.Scale];
                if (value != null && value.GetType() == typeof(Transform))
                    values[1] = ((Transform)value).localScale;
                else if (value is Vector3)
                    values[1] = (Vector3)value;
            }
            else
            {
                values[1] = AxisOverrides(args, values[1]);
            }
            values[3] = DampPlain(values, time);
            transform.localScale = values[3];
        }

        public static void ChasePosition(GameObject target, Vector3 position, float time)
        {
            ChasePosition(target, BuildArguments(TweenWords.Position, position, TweenWords.Duration, time));
        }

        public static void ChasePosition(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            Vector3[] values = new Vector3[4];
            float time = ChaseTime(args);
            Transform transform = target.transform;
            Vector3 pre = transform.position;
            bool local = UsesLocal(args);
            values[0] = values[1] = local ? transform.localPosition : pre;
            if (args.Contains(TweenWords.Position))
            {
                object value = args[TweenWords.Position];
                if (value != null && value.GetType() == typeof(Transform))
                    values[1] = ((Transform)value).position;
                else if (value is Vector3)
                    values[1] = (Vector3)value;
            }
            else
            {
                values[1] = AxisOverrides(args, values[1]);
            }
            values[3] = DampPlain(values, time);
            if (args.Contains(TweenWords.FaceTravel) && (bool)args[TweenWords.FaceTravel])
                args[TweenWords.LookAt] = values[3];
            // The object turns toward where it is going before it gets there.
            if (args.Contains(TweenWords.LookAt))
                ChaseFace(target, args);
            if (local)
                transform.localPosition = values[3];
            else
                transform.position = values[3];
            Rigidbody body = target.rigidbody;
            if (body != null)
            {
                Vector3 post = transform.position;
                transform.position = pre;
                body.MovePosition(post);
            }
        }

        public static void ChaseFace(GameObject target, Vector3 point, float time)
        {
            ChaseFace(target, BuildArguments(TweenWords.LookAt, point, TweenWords.Duration, time));
        }

        public static void ChaseFace(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            Vector3[] values = new Vector3[5];
            float time;
            if (args.Contains(TweenWords.FaceDuration))
                time = (float)args[TweenWords.FaceDuration] * DefaultSettings.updateTimeFactor;
            else if (args.Contains(TweenWords.Duration))
                time = (float)args[TweenWords.Duration] * FaceDurationShare * DefaultSettings.updateTimeFactor;
            else
                time = DefaultSettings.updateTime;
            Transform transform = target.transform;
            values[0] = transform.GetWorldEulerAngles();
            if (!args.Contains(TweenWords.LookAt))
            {
                Debug.LogError(FaceWithoutLookAtMessage);
                return;
            }
            Vector3 up = args[TweenWords.UpVector] is Vector3 ? (Vector3)args[TweenWords.UpVector] : DefaultSettings.upVector;
            object lookAt = args[TweenWords.LookAt];
            if (lookAt != null && lookAt.GetType() == typeof(Transform))
                transform.LookAt((Transform)lookAt, up);
            else if (lookAt is Vector3)
                transform.LookAt((Vector3)lookAt, up);
            values[1] = transform.GetWorldEulerAngles();
            transform.SetWorldEulerAngles(values[0]);
            values[3] = DampAngles(values, time);
            transform.SetWorldEulerAngles(values[3]);
            if (args.Contains(TweenWords.TurnAxis))
            {
                values[4] = transform.GetWorldEulerAngles();
                string axis = args[TweenWords.TurnAxis] as string;
                if (axis == TweenWords.X)
                {
                    values[4].y = values[0].y;
                    values[4].z = values[0].z;
                }
                else if (axis == TweenWords.Y)
                {
                    values[4].x = values[0].x;
                    values[4].z = values[0].z;
                }
                else if (axis == TweenWords.Z)
                {
                    values[4].x = values[0].x;
                    values[4].y = values[0].y;
                }
                transform.SetWorldEulerAngles(values[4]);
            }
        }
    }
}
