using System.Globalization;
using VaravEngine;

namespace InteractionCases
{
    // A mover gliding its object over frames of the manual clock, tracing every event with the
    // object's x.
    public static class AnimatorCases
    {
        static qorIMoveAnimator mover;
        static Transform target;

        static string X() { return target.position.x.ToString("0.#####", CultureInfo.InvariantCulture); }

        public static string Ease()
        {
            // Widened to double, so that every digit of the float shows.
            return ((double)qorAnimatorUtility.EaseOutExpo(0f, 1f, 0f)).ToString("R", CultureInfo.InvariantCulture) + " " +
                   ((double)qorAnimatorUtility.EaseOutExpo(0f, 1f, 1f)).ToString("R", CultureInfo.InvariantCulture) + " " +
                   ((double)qorAnimatorUtility.EaseOutExpo(2f, 4f, 0.5f)).ToString("R", CultureInfo.InvariantCulture);
        }

        // "duration [hold]": a move from the origin to (10, 0, 0); what Start did before it returned.
        public static string StartMove(string spec)
        {
            string[] f = spec.Split(' ');
            GameObject gameObject = new GameObject("Mover");
            target = gameObject.transform;
            qorAnimatorComponent component = gameObject.AddComponent<qorAnimatorComponent>();
            mover = component.GetMover();
            mover.SetTarget(target);
            mover.SetDuration(Rig.Number(f[0]));
            mover.SetFrom(Vector3.Zero);
            mover.SetTo(new Vector3(10f, 0f, 0f));
            if (f.Length > 1)
                mover.SetHold(new object());
            mover.SetStarted(m => Trace.Add("started " + X()));
            mover.SetStepped(m => Trace.Add("step " + X()));
            mover.SetFinished(m => Trace.Add("finished " + X() + (m == mover.AsMoveAnimator() ? "" : " other")));
            mover.Start();
            return Trace.Take() + " progress " + mover.GetProgress().ToString("0.#####", CultureInfo.InvariantCulture);
        }

        public static string Take() { return Trace.Take(); }

        // The end of the move starts the way back, once.
        public static string ChainBack()
        {
            bool chained = false;
            mover.SetFinished(m =>
            {
                Trace.Add("finished " + X());
                if (chained)
                    return;
                chained = true;
                mover.SetFrom(target.position);
                mover.SetTo(Vector3.Zero);
                mover.Start();
            });
            return null;
        }

        public static string StopMove()
        {
            mover.Stop();
            return X();
        }
    }
}
