namespace qor.Tween
{
    // Turns the kind and mode words into the one-time preparation and the per-frame step. The
    // words are compared exactly: a table built by other means with an unknown pair prepares
    // nothing and leaves the step unset.
    public partial class TweenDriver
    {
        public void PrepareTweenKind()
        {
            switch (kind)
            {
            case TweenWords.ValueKind:
                switch (mode)
                {
                case TweenWords.FloatMode: PrepareFloatValues(); stepFunction = StepFloatValues; break;
                case TweenWords.Vector2Mode: PrepareVector2Values(); stepFunction = StepVector2Values; break;
                case TweenWords.Vector3Mode: PrepareVector3Values(); stepFunction = StepVector3Values; break;
                case TweenWords.ColorMode: PrepareColorValues(); stepFunction = StepColorValues; break;
                case TweenWords.RectMode: PrepareRectValues(); stepFunction = StepRectValues; break;
                }
                break;
            case TweenWords.ColorKind:
                if (mode == TweenWords.ToMode)
                {
                    PrepareColorTo();
                    stepFunction = StepColorTo;
                }
                break;
            case TweenWords.AudioKind:
                if (mode == TweenWords.ToMode)
                {
                    PrepareAudioTo();
                    stepFunction = StepAudioTo;
                }
                break;
            case TweenWords.MoveKind:
                switch (mode)
                {
                case TweenWords.ToMode:
                    // A path key of any value, even beside a position, makes the move follow the path.
                    if (arguments.Contains(TweenWords.Path))
                    {
                        PrepareMoveAlongPath();
                        stepFunction = StepMoveAlongPath;
                    }
                    else
                    {
                        PrepareMoveTo();
                        stepFunction = StepMoveTo;
                    }
                    break;
                case TweenWords.ByMode:
                case TweenWords.AddMode:
                    PrepareMoveBy();
                    stepFunction = StepMoveBy;
                    break;
                }
                break;
            case TweenWords.ScaleKind:
                switch (mode)
                {
                case TweenWords.ToMode: PrepareScaleTo(); stepFunction = StepScale; break;
                case TweenWords.ByMode: PrepareScaleBy(); stepFunction = StepScale; break;
                case TweenWords.AddMode: PrepareScaleAdd(); stepFunction = StepScale; break;
                }
                break;
            case TweenWords.RotateKind:
                switch (mode)
                {
                case TweenWords.ToMode: PrepareRotateTo(); stepFunction = StepRotateTo; break;
                case TweenWords.AddMode: PrepareRotateAdd(); stepFunction = StepRotateBy; break;
                case TweenWords.ByMode: PrepareRotateBy(); stepFunction = StepRotateBy; break;
                }
                break;
            case TweenWords.ShakeKind:
                switch (mode)
                {
                case TweenWords.PositionMode: PrepareShakePosition(); stepFunction = StepShakePosition; break;
                case TweenWords.ScaleMode: PrepareShakeScale(); stepFunction = StepShakeScale; break;
                case TweenWords.RotationMode: PrepareShakeRotation(); stepFunction = StepShakeRotation; break;
                }
                break;
            case TweenWords.ImpulseKind:
                switch (mode)
                {
                case TweenWords.PositionMode: PrepareImpulsePosition(); stepFunction = StepImpulsePosition; break;
                case TweenWords.RotationMode: PrepareImpulseRotation(); stepFunction = StepImpulseRotation; break;
                case TweenWords.ScaleMode: PrepareImpulseScale(); stepFunction = StepImpulseScale; break;
                }
                break;
            case TweenWords.FaceKind:
                if (mode == TweenWords.ToMode)
                {
                    PrepareFaceTo();
                    stepFunction = StepFaceTo;
                }
                break;
            case TweenWords.PlayClipKind:
                PreparePlayClip();
                stepFunction = StepPlayClip;
                break;
            }
        }
    }
}
