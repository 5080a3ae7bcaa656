using System.Runtime.CompilerServices;
using VaravEngine;

namespace AnimatorHashBench
{
    // State and parameter names hashed from script the way a script names them every frame, against
    // an internal call of the same argument that does nothing.
    public static class NameHashBench
    {
        public static string[] Names;

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int EmptyHash(string name);

        public static int Hash(int rounds)
        {
            string[] names = Names;
            int sum = 0;
            for (int r = 0; r < rounds; r++)
                for (int i = 0; i < names.Length; i++)
                    sum += Animator.StringToHash(names[i]);
            return sum;
        }

        public static int Empty(int rounds)
        {
            string[] names = Names;
            int sum = 0;
            for (int r = 0; r < rounds; r++)
                for (int i = 0; i < names.Length; i++)
                    sum += EmptyHash(names[i]);
            return sum;
        }
    }
}
