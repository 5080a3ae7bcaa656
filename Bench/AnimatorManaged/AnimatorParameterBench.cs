using System.Runtime.CompilerServices;
using VaravEngine;

namespace AnimatorBench
{
    // A float parameter set and read by its hash, as a locomotion script does every frame, against
    // internal calls of the same arguments that do nothing.
    public static class AnimatorParameterBench
    {
        public static Animator Target;

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void EmptySetFloat(Animator self, int id, float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float EmptyGetFloat(Animator self, int id);

        public static float SetFloatID(int calls)
        {
            Animator animator = Target;
            int id = Animator.StringToHash("Speed");
            for (int i = 0; i < calls; i++)
                animator.SetFloat(id, i * 0.001f);
            return animator.GetFloat(id);
        }

        public static float GetFloatID(int calls)
        {
            Animator animator = Target;
            int id = Animator.StringToHash("Speed");
            float sum = 0.0f;
            for (int i = 0; i < calls; i++)
                sum += animator.GetFloat(id);
            return sum;
        }

        public static float EmptySet(int calls)
        {
            Animator animator = Target;
            int id = Animator.StringToHash("Speed");
            for (int i = 0; i < calls; i++)
                EmptySetFloat(animator, id, i * 0.001f);
            return 0.0f;
        }

        public static float EmptyGet(int calls)
        {
            Animator animator = Target;
            int id = Animator.StringToHash("Speed");
            float sum = 0.0f;
            for (int i = 0; i < calls; i++)
                sum += EmptyGetFloat(animator, id);
            return sum;
        }
    }
}
