using VaravEngine;

namespace qor.Tween
{
    // The per-frame steps: each eases the prepared values at the current percentage and writes
    // them to the target. Slots of the value arrays: 0 start, 1 end or amount, 2 current,
    // 3 previous (relative kinds), 4 start orientation (relative moves).
    public partial class TweenDriver
    {
        // One easing call per component, x before y before z; the percentage goes in unclamped.
        Vector2 EaseVector2(Vector2 start, Vector2 end)
        {
            float x = easingFunction(start.x, end.x, percentage);
            float y = easingFunction(start.y, end.y, percentage);
            return new Vector2(x, y);
        }

        Vector3 EaseVector3(Vector3 start, Vector3 end)
        {
            float x = easingFunction(start.x, end.x, percentage);
            float y = easingFunction(start.y, end.y, percentage);
            float z = easingFunction(start.z, end.z, percentage);
            return new Vector3(x, y, z);
        }

        Color EaseColor(Color start, Color end)
        {
            float r = easingFunction(start.r, end.r, percentage);
            float g = easingFunction(start.g, end.g, percentage);
            float b = easingFunction(start.b, end.b, percentage);
            float a = easingFunction(start.a, end.a, percentage);
            return new Color(r, g, b, a);
        }

        Rect EaseRect(Rect start, Rect end)
        {
            float x = easingFunction(start.X, end.X, percentage);
            float y = easingFunction(start.Y, end.Y, percentage);
            float width = easingFunction(start.Width, end.Width, percentage);
            float height = easingFunction(start.Height, end.Height, percentage);
            return new Rect(x, y, width, height);
        }

        // Curves that overshoot or stop short still land the last frame on the end.
        bool AtEnd
        {
            get { return percentage == 1.0f; }
        }

        // With a rigid body the transform goes back to where it was and the body takes the new
        // world pose at its next physics step, so only the physics engine moves the object.
        void HandOffPosition()
        {
            postUpdate = cachedTransform.position;
            if (!usePhysics)
                return;
            cachedTransform.position = preUpdate;
            rigidbody.MovePosition(postUpdate);
        }

        void HandOffRotation()
        {
            postUpdate = cachedTransform.GetWorldEulerAngles();
            if (!usePhysics)
                return;
            cachedTransform.SetWorldEulerAngles(preUpdate);
            rigidbody.MoveRotation(Quaternion.Euler(postUpdate));
        }

        void WritePosition(Vector3 position)
        {
            if (useLocal)
                cachedTransform.localPosition = position;
            else
                cachedTransform.position = position;
        }

        void WriteRotation(Vector3 angles)
        {
            if (useLocal)
                cachedTransform.localRotation = Quaternion.Euler(angles);
            else
                cachedTransform.rotation = Quaternion.Euler(angles);
        }

        public void StepFloatValues()
        {
            floatValues[2] = easingFunction(floatValues[0], floatValues[1], percentage);
            arguments[TweenWords.UpdateMessageParam] = floatValues[2];
            if (AtEnd)
                arguments[TweenWords.UpdateMessageParam] = floatValues[1];
        }

        public void StepVector2Values()
        {
            vector2Values[2] = EaseVector2(vector2Values[0], vector2Values[1]);
            arguments[TweenWords.UpdateMessageParam] = vector2Values[2];
            if (AtEnd)
                arguments[TweenWords.UpdateMessageParam] = vector2Values[1];
        }

        public void StepVector3Values()
        {
            vector3Values[2] = EaseVector3(vector3Values[0], vector3Values[1]);
            arguments[TweenWords.UpdateMessageParam] = vector3Values[2];
            if (AtEnd)
                arguments[TweenWords.UpdateMessageParam] = vector3Values[1];
        }

        public void StepColorValues()
        {
            colorValues[0, 2] = EaseColor(colorValues[0, 0], colorValues[0, 1]);
            arguments[TweenWords.UpdateMessageParam] = colorValues[0, 2];
            if (AtEnd)
                arguments[TweenWords.UpdateMessageParam] = colorValues[0, 1];
        }

        public void StepRectValues()
        {
            rectValues[2] = EaseRect(rectValues[0], rectValues[1]);
            arguments[TweenWords.UpdateMessageParam] = rectValues[2];
            if (AtEnd)
                arguments[TweenWords.UpdateMessageParam] = rectValues[1];
        }

        public void StepColorTo()
        {
            int rows = colorValues.GetLength(0);
            for (int i = 0; i < rows; i++)
                colorValues[i, 2] = EaseColor(colorValues[i, 0], colorValues[i, 1]);
            WriteColorTargets(2);
            if (AtEnd)
                WriteColorTargets(1);
        }

        // The first colour target the object has takes the column, and no other.
        void WriteColorTargets(int column)
        {
            GameObject self = gameObject;
            GUITexture texture = self.GetComponent<GUITexture>();
            if (texture != null)
            {
                texture.color = colorValues[0, column];
                return;
            }
            GUIText text = self.GetComponent<GUIText>();
            if (text != null)
            {
                text.material.SetMainColor(colorValues[0, column]);
                return;
            }
            Renderer renderer = self.renderer;
            if (renderer != null)
            {
                // Materials taken off after the start leave their rows unwritten.
                Material[] materials = renderer.materials;
                string property = colorProperty.ToString();
                int rows = Mathf.Min(colorValues.GetLength(0), materials.Length);
                for (int i = 0; i < rows; i++)
                    materials[i].SetColor(property, colorValues[i, column]);
                return;
            }
            Light light = self.light;
            if (light != null)
                light.color = colorValues[0, column];
        }

        public void StepAudioTo()
        {
            AudioSource source = (AudioSource)audioSource;
            vector2Values[2] = EaseVector2(vector2Values[0], vector2Values[1]);
            source.volume = vector2Values[2].x;
            source.pitch = vector2Values[2].y;
            if (AtEnd)
            {
                source.volume = vector2Values[1].x;
                source.pitch = vector2Values[1].y;
            }
        }

        public void StepPlayClip()
        {
            // The clip is played when each pass begins; nothing changes between.
        }

        public void StepMoveTo()
        {
            preUpdate = cachedTransform.position;
            vector3Values[2] = EaseVector3(vector3Values[0], vector3Values[1]);
            WritePosition(vector3Values[2]);
            if (AtEnd)
                WritePosition(vector3Values[1]);
            HandOffPosition();
        }

        public void StepMoveAlongPath()
        {
            preUpdate = cachedTransform.position;
            float t = easingFunction(0.0f, 1.0f, percentage);
            WritePosition(pathSpline.Interpolate(Mathf.Clamp(t, 0.0f, 1.0f)));
            if (arguments.Contains(TweenWords.FaceTravel) && (bool)arguments[TweenWords.FaceTravel])
            {
                // The point a little further on, which the late update turns the object toward.
                float lead = arguments.Contains(TweenWords.FaceLead) ? (float)arguments[TweenWords.FaceLead] : DefaultSettings.lookAhead;
                float ahead = easingFunction(0.0f, 1.0f, Mathf.Min(1.0f, percentage + lead));
                arguments[TweenWords.LookAt] = pathSpline.Interpolate(Mathf.Clamp(ahead, 0.0f, 1.0f));
            }
            HandOffPosition();
        }

        // Moves by the change since the last step, never to an absolute position, so other
        // movement during the tween adds to it; a restart at 0 moves back by the whole distance.
        public void StepMoveBy()
        {
            preUpdate = cachedTransform.position;
            vector3Values[2] = EaseVector3(vector3Values[0], vector3Values[1]);
            TranslateByChange();
            HandOffPosition();
        }

        // Translates by the change of slot 2 since slot 3. A facing tween turns the object
        // meanwhile, so with `lookat` the move keeps the start's axes.
        void TranslateByChange()
        {
            Vector3 saved = Vector3.Zero;
            bool locked = arguments.Contains(TweenWords.LookAt);
            if (locked)
            {
                saved = cachedTransform.GetWorldEulerAngles();
                cachedTransform.SetWorldEulerAngles(vector3Values[4]);
            }
            cachedTransform.Translate(vector3Values[2] - vector3Values[3], space);
            vector3Values[3] = vector3Values[2];
            if (locked)
                cachedTransform.SetWorldEulerAngles(saved);
        }

        public void StepScale()
        {
            vector3Values[2] = EaseVector3(vector3Values[0], vector3Values[1]);
            cachedTransform.localScale = vector3Values[2];
            if (AtEnd)
                cachedTransform.localScale = vector3Values[1];
        }

        public void StepFaceTo()
        {
            vector3Values[2] = EaseVector3(vector3Values[0], vector3Values[1]);
            WriteRotation(vector3Values[2]);
        }

        public void StepRotateTo()
        {
            preUpdate = cachedTransform.GetWorldEulerAngles();
            vector3Values[2] = EaseVector3(vector3Values[0], vector3Values[1]);
            WriteRotation(vector3Values[2]);
            if (AtEnd)
                WriteRotation(vector3Values[1]);
            HandOffRotation();
        }

        public void StepRotateBy()
        {
            preUpdate = cachedTransform.GetWorldEulerAngles();
            vector3Values[2] = EaseVector3(vector3Values[0], vector3Values[1]);
            cachedTransform.Rotate(vector3Values[2] - vector3Values[3], space);
            vector3Values[3] = vector3Values[2];
            HandOffRotation();
        }

        // A uniform jitter whose range shrinks to nothing at the end: three draws, x, y, z.
        Vector3 ShakeOffset(Vector3 amount)
        {
            float decay = 1.0f - percentage;
            float x = Random.Range(-amount.x * decay, amount.x * decay);
            float y = Random.Range(-amount.y * decay, amount.y * decay);
            float z = Random.Range(-amount.z * decay, amount.z * decay);
            return new Vector3(x, y, z);
        }

        // A negative amount swings the mirror image of a positive one; an axis without an amount
        // keeps its offset.
        float ImpulseAxis(float amount, float offset)
        {
            if (amount > 0.0f)
                return ImpulseCurve(amount, percentage);
            if (amount < 0.0f)
                return -ImpulseCurve(-amount, percentage);
            return offset;
        }

        Vector3 ImpulseOffset(Vector3 amount, Vector3 offset)
        {
            float x = ImpulseAxis(amount.x, offset.x);
            float y = ImpulseAxis(amount.y, offset.y);
            float z = ImpulseAxis(amount.z, offset.z);
            return new Vector3(x, y, z);
        }

        // The shakes and the scale impulse set the property from the start every frame; the
        // position and rotation impulses apply the change of their offset and so add to other
        // movement.
        public void StepShakePosition()
        {
            preUpdate = cachedTransform.position;
            WritePosition(vector3Values[0]);
            vector3Values[2] = ShakeOffset(vector3Values[1]);
            if (useLocal)
                cachedTransform.localPosition = cachedTransform.localPosition + vector3Values[2];
            else
                cachedTransform.position = cachedTransform.position + vector3Values[2];
            HandOffPosition();
        }

        public void StepShakeScale()
        {
            cachedTransform.localScale = vector3Values[0];
            vector3Values[2] = ShakeOffset(vector3Values[1]);
            cachedTransform.localScale = cachedTransform.localScale + vector3Values[2];
        }

        public void StepShakeRotation()
        {
            preUpdate = cachedTransform.GetWorldEulerAngles();
            cachedTransform.SetWorldEulerAngles(vector3Values[0]);
            vector3Values[2] = ShakeOffset(vector3Values[1]);
            cachedTransform.Rotate(vector3Values[2], space);
            HandOffRotation();
        }

        public void StepImpulsePosition()
        {
            preUpdate = cachedTransform.position;
            vector3Values[2] = ImpulseOffset(vector3Values[1], vector3Values[2]);
            TranslateByChange();
            HandOffPosition();
        }

        public void StepImpulseRotation()
        {
            preUpdate = cachedTransform.GetWorldEulerAngles();
            vector3Values[2] = ImpulseOffset(vector3Values[1], vector3Values[2]);
            cachedTransform.Rotate(vector3Values[2] - vector3Values[3], space);
            vector3Values[3] = vector3Values[2];
            HandOffRotation();
        }

        public void StepImpulseScale()
        {
            vector3Values[2] = ImpulseOffset(vector3Values[1], vector3Values[2]);
            cachedTransform.localScale = vector3Values[0] + vector3Values[2];
        }
    }
}
