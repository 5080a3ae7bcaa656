using System;
using System.Collections;
using VaravEngine;

namespace qor.Tween
{
    // Target preparation: once, when a tween first starts, its start and end values are captured
    // from the argument table and the object into the value arrays its step reads. Slot 0 is the
    // start, 1 the end (the magnitude of shakes and impulses), 2 the step's current value, 3 the
    // value the step applied last, 4 the orientation at the start.
    //
    // Values are cast to exactly the type each key holds: a caller's wrong type or a missing
    // required key ends the preparation with the cast's exception, leaving what was written.
    public partial class TweenDriver
    {
        internal const string FaceToWithoutLookAtMessage = "Tween face needs a lookat point or transform to turn to.";
        internal const string OnePointPathMessage = "Tween path needs at least two points; it has one.";

        enum AxisChange
        {
            Set,
            Add,
            Multiply
        }

        Vector3 CurrentPosition()
        {
            return useLocal ? cachedTransform.localPosition : cachedTransform.position;
        }

        Vector3 CurrentEulerAngles()
        {
            return useLocal ? cachedTransform.localEulerAngles : cachedTransform.GetWorldEulerAngles();
        }

        // A transform gives the property of that other object, a vector itself; anything else
        // leaves the end where it started.
        static Vector3 TransformOrVector(object value, Func<Transform, Vector3> property, Vector3 start)
        {
            Transform other = value as Transform;
            if (other != null)
                return property(other);
            if (value is Vector3)
                return (Vector3)value;
            return start;
        }

        // Without the member's main key, each single-axis key present changes its own component.
        Vector3 AxisKeys(Vector3 start, AxisChange change, float factor)
        {
            Vector3 end = start;
            if (arguments.Contains(TweenWords.X))
                end.x = Changed(start.x, (float)arguments[TweenWords.X], change, factor);
            if (arguments.Contains(TweenWords.Y))
                end.y = Changed(start.y, (float)arguments[TweenWords.Y], change, factor);
            if (arguments.Contains(TweenWords.Z))
                end.z = Changed(start.z, (float)arguments[TweenWords.Z], change, factor);
            return end;
        }

        static float Changed(float start, float value, AxisChange change, float factor)
        {
            switch (change)
            {
                case AxisChange.Add: return start + factor * value;
                case AxisChange.Multiply: return start * value;
                default: return value;
            }
        }

        Vector3 MainOrAxes(string key, Vector3 start, AxisChange change, Func<Vector3, Vector3> fromMain)
        {
            if (arguments.Contains(key))
                return fromMain((Vector3)arguments[key]);
            return AxisKeys(start, change, 1.0f);
        }

        void DurationFromSpeed(float distance)
        {
            if (arguments.Contains(TweenWords.Speed))
                duration = distance / (float)arguments[TweenWords.Speed];
        }

        void DurationFromSpeed(Vector3 start, Vector3 end)
        {
            DurationFromSpeed(Vector3.Distance(start, end));
        }

        // Each end angle within half a turn of its start angle; exactly half a turn stays.
        static Vector3 ShortestAngles(Vector3 start, Vector3 end)
        {
            return new Vector3(ShortestAngle(start.x, end.x), ShortestAngle(start.y, end.y), ShortestAngle(start.z, end.z));
        }

        static float ShortestAngle(float start, float end)
        {
            float turn = end - start;
            if (turn < -180.0f)
                return end + 360.0f;
            if (turn > 180.0f)
                return end - 360.0f;
            return end;
        }

        // The step keeps a travelling object facing where it is going.
        void FaceTravelTo(Vector3 end)
        {
            if (arguments.Contains(TweenWords.FaceTravel) && (bool)arguments[TweenWords.FaceTravel])
                arguments[TweenWords.LookAt] = end;
        }

        public void PrepareFloatValues()
        {
            floatValues = new float[3];
            floatValues[0] = (float)arguments[TweenWords.From];
            floatValues[1] = (float)arguments[TweenWords.To];
            DurationFromSpeed(Math.Abs(floatValues[1] - floatValues[0]));
        }

        public void PrepareVector2Values()
        {
            vector2Values = new Vector2[3];
            vector2Values[0] = (Vector2)arguments[TweenWords.From];
            vector2Values[1] = (Vector2)arguments[TweenWords.To];
            DurationFromSpeed(new Vector3(vector2Values[0].x, vector2Values[0].y, 0.0f),
                              new Vector3(vector2Values[1].x, vector2Values[1].y, 0.0f));
        }

        public void PrepareVector3Values()
        {
            vector3Values = new Vector3[3];
            vector3Values[0] = (Vector3)arguments[TweenWords.From];
            vector3Values[1] = (Vector3)arguments[TweenWords.To];
            DurationFromSpeed(vector3Values[0], vector3Values[1]);
        }

        public void PrepareColorValues()
        {
            colorValues = new Color[1, 3];
            colorValues[0, 0] = (Color)arguments[TweenWords.From];
            colorValues[0, 1] = (Color)arguments[TweenWords.To];
        }

        public void PrepareRectValues()
        {
            rectValues = new Rect[3];
            rectValues[0] = (Rect)arguments[TweenWords.From];
            rectValues[1] = (Rect)arguments[TweenWords.To];
        }

        public void PrepareMoveTo()
        {
            vector3Values = new Vector3[3];
            vector3Values[0] = vector3Values[1] = CurrentPosition();
            if (arguments.Contains(TweenWords.Position))
                vector3Values[1] = TransformOrVector(arguments[TweenWords.Position], t => t.position, vector3Values[0]);
            else
                vector3Values[1] = AxisKeys(vector3Values[0], AxisChange.Set, 1.0f);
            FaceTravelTo(vector3Values[1]);
            DurationFromSpeed(vector3Values[0], vector3Values[1]);
        }

        public void PrepareMoveBy()
        {
            vector3Values = new Vector3[5];
            vector3Values[0] = vector3Values[1] = cachedTransform.position;
            vector3Values[3] = cachedTransform.position;
            vector3Values[4] = cachedTransform.GetWorldEulerAngles();
            Vector3 start = vector3Values[0];
            vector3Values[1] = MainOrAxes(TweenWords.Amount, start, AxisChange.Add, amount => start + amount);
            FaceTravelTo(vector3Values[1]);
            DurationFromSpeed(vector3Values[0], vector3Values[1]);
        }

        public void PrepareScaleTo()
        {
            vector3Values = new Vector3[3];
            vector3Values[0] = vector3Values[1] = cachedTransform.localScale;
            if (arguments.Contains(TweenWords.Scale))
                vector3Values[1] = TransformOrVector(arguments[TweenWords.Scale], t => t.localScale, vector3Values[0]);
            else
                vector3Values[1] = AxisKeys(vector3Values[0], AxisChange.Set, 1.0f);
            DurationFromSpeed(vector3Values[0], vector3Values[1]);
        }

        public void PrepareScaleBy()
        {
            vector3Values = new Vector3[3];
            vector3Values[0] = vector3Values[1] = cachedTransform.localScale;
            Vector3 start = vector3Values[0];
            vector3Values[1] = MainOrAxes(TweenWords.Amount, start, AxisChange.Multiply, amount => Vector3.Scale(start, amount));
            DurationFromSpeed(vector3Values[0], vector3Values[1]);
        }

        public void PrepareScaleAdd()
        {
            vector3Values = new Vector3[3];
            vector3Values[0] = vector3Values[1] = cachedTransform.localScale;
            Vector3 start = vector3Values[0];
            vector3Values[1] = MainOrAxes(TweenWords.Amount, start, AxisChange.Add, amount => start + amount);
            DurationFromSpeed(vector3Values[0], vector3Values[1]);
        }

        public void PrepareRotateTo()
        {
            vector3Values = new Vector3[3];
            vector3Values[0] = vector3Values[1] = CurrentEulerAngles();
            if (arguments.Contains(TweenWords.Rotation))
                vector3Values[1] = TransformOrVector(arguments[TweenWords.Rotation], t => t.GetWorldEulerAngles(), vector3Values[0]);
            else
                vector3Values[1] = AxisKeys(vector3Values[0], AxisChange.Set, 1.0f);
            vector3Values[1] = ShortestAngles(vector3Values[0], vector3Values[1]);
            DurationFromSpeed(vector3Values[0], vector3Values[1]);
        }

        public void PrepareRotateAdd()
        {
            vector3Values = new Vector3[4];
            vector3Values[0] = vector3Values[1] = cachedTransform.GetWorldEulerAngles();
            vector3Values[3] = vector3Values[0];
            Vector3 start = vector3Values[0];
            vector3Values[1] = MainOrAxes(TweenWords.Amount, start, AxisChange.Add, amount => start + amount);
            DurationFromSpeed(vector3Values[0], vector3Values[1]);
        }

        // Whole turns: the amount counts revolutions, and the end is not brought back within half a turn.
        public void PrepareRotateBy()
        {
            vector3Values = new Vector3[4];
            vector3Values[0] = vector3Values[1] = cachedTransform.GetWorldEulerAngles();
            vector3Values[3] = vector3Values[0];
            Vector3 start = vector3Values[0];
            if (arguments.Contains(TweenWords.Amount))
                vector3Values[1] = start + 360.0f * (Vector3)arguments[TweenWords.Amount];
            else
                vector3Values[1] = AxisKeys(start, AxisChange.Add, 360.0f);
            DurationFromSpeed(vector3Values[0], vector3Values[1]);
        }

        // Shakes and impulses: without an amount, the axis keys set a magnitude that starts at zero.
        Vector3 Magnitude()
        {
            if (arguments.Contains(TweenWords.Amount))
                return (Vector3)arguments[TweenWords.Amount];
            return AxisKeys(Vector3.Zero, AxisChange.Set, 1.0f);
        }

        public void PrepareShakePosition()
        {
            vector3Values = new Vector3[4];
            vector3Values[0] = CurrentPosition();
            vector3Values[3] = cachedTransform.GetWorldEulerAngles();
            vector3Values[1] = Magnitude();
        }

        public void PrepareShakeScale()
        {
            vector3Values = new Vector3[3];
            vector3Values[0] = cachedTransform.localScale;
            vector3Values[1] = Magnitude();
        }

        public void PrepareShakeRotation()
        {
            vector3Values = new Vector3[3];
            vector3Values[0] = cachedTransform.GetWorldEulerAngles();
            vector3Values[1] = Magnitude();
        }

        public void PrepareImpulsePosition()
        {
            vector3Values = new Vector3[5];
            vector3Values[0] = cachedTransform.position;
            vector3Values[3] = Vector3.Zero;
            vector3Values[4] = cachedTransform.GetWorldEulerAngles();
            vector3Values[1] = Magnitude();
        }

        public void PrepareImpulseRotation()
        {
            vector3Values = new Vector3[4];
            vector3Values[0] = cachedTransform.GetWorldEulerAngles();
            vector3Values[3] = Vector3.Zero;
            vector3Values[1] = Magnitude();
        }

        public void PrepareImpulseScale()
        {
            vector3Values = new Vector3[3];
            vector3Values[0] = cachedTransform.localScale;
            vector3Values[1] = Magnitude();
        }

        public void PrepareFaceTo()
        {
            vector3Values = new Vector3[3];
            vector3Values[0] = CurrentEulerAngles();
            // The object is turned only to read the angles of the look, then put back as it was.
            Quaternion before = cachedTransform.rotation;
            if (arguments.Contains(TweenWords.LookAt))
            {
                Vector3 up = arguments.Contains(TweenWords.UpVector) ? (Vector3)arguments[TweenWords.UpVector] : DefaultSettings.upVector;
                object target = arguments[TweenWords.LookAt];
                Transform other = target as Transform;
                if (other != null)
                    cachedTransform.LookAt(other, up);
                else if (target is Vector3)
                    cachedTransform.LookAt((Vector3)target, up);
            }
            else
            {
                Debug.LogError(FaceToWithoutLookAtMessage);
                Dispose();
            }
            vector3Values[1] = CurrentEulerAngles();
            cachedTransform.rotation = before;

            string axis = arguments.Contains(TweenWords.TurnAxis) ? (string)arguments[TweenWords.TurnAxis] : null;
            if (axis == TweenWords.X)
            {
                vector3Values[1].y = vector3Values[0].y;
                vector3Values[1].z = vector3Values[0].z;
            }
            else if (axis == TweenWords.Y)
            {
                vector3Values[1].x = vector3Values[0].x;
                vector3Values[1].z = vector3Values[0].z;
            }
            else if (axis == TweenWords.Z)
            {
                vector3Values[1].x = vector3Values[0].x;
                vector3Values[1].y = vector3Values[0].y;
            }
            vector3Values[1] = ShortestAngles(vector3Values[0], vector3Values[1]);
            DurationFromSpeed(vector3Values[0], vector3Values[1]);
        }

        // The given points with the object's own position in front when the path is to begin
        // there, and a control point past each end: the neighbour mirrored through the end, or
        // across the joint of a closed path. A path of fewer than two points has no curve; the
        // tween is refused before anything is built.
        public void PrepareMoveAlongPath()
        {
            Vector3[] points = PathPointsOf(arguments[TweenWords.Path]);
            if (points.Length < 2)
            {
                Debug.LogError(points.Length == 0 ? EmptyPathMessage : OnePointPathMessage);
                Dispose();
                return;
            }
            int n = points.Length;
            Vector3 position = CurrentPosition();
            bool fromCurrent = !arguments.Contains(TweenWords.FromCurrent) || (bool)arguments[TweenWords.FromCurrent];
            bool beginsAtObject = fromCurrent && position != points[0];

            int m = beginsAtObject ? n + 3 : n + 2;
            vector3Values = new Vector3[m];
            int first = 1;
            if (beginsAtObject)
            {
                vector3Values[1] = position;
                first = 2;
            }
            Array.Copy(points, 0, vector3Values, first, n);
            vector3Values[0] = vector3Values[1] + (vector3Values[1] - vector3Values[2]);
            vector3Values[m - 1] = vector3Values[m - 2] + (vector3Values[m - 2] - vector3Values[m - 3]);
            if (vector3Values[1] == vector3Values[m - 2])
            {
                vector3Values[0] = vector3Values[m - 3];
                vector3Values[m - 1] = vector3Values[2];
            }
            pathSpline = new SplinePath(vector3Values);
            if (arguments.Contains(TweenWords.Speed))
                duration = MeasurePath(vector3Values) / (float)arguments[TweenWords.Speed];
        }

        // A copy of the caller's points, or the world positions its transforms have now; no
        // points at all when the key holds nothing.
        static Vector3[] PathPointsOf(object path)
        {
            if (path == null)
                return new Vector3[0];
            Vector3[] vectors = path as Vector3[];
            if (vectors != null)
                return (Vector3[])vectors.Clone();
            return PositionsOf((Transform[])path);
        }
    }
}
