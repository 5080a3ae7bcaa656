using System.Collections;
using VaravEngine;

namespace qor.Tween
{
    // The static entry points that start a tween: each cleans the caller's table, records its
    // kind and mode words and launches.
    public partial class TweenDriver
    {
        public static void TweenMoveBy(GameObject target, Vector3 amount, float time)
        {
            TweenMoveBy(target, BuildArguments(TweenWords.Amount, amount, TweenWords.Duration, time));
        }

        public static void TweenMoveBy(GameObject target, Hashtable args)
        {
            args = NormalizeArguments(args);
            args[TweenWords.Kind] = TweenWords.MoveKind;
            args[TweenWords.Mode] = TweenWords.ByMode;
            Launch(target, args);
        }
    }
}
