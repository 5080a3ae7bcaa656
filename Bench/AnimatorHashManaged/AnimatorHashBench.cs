using System.Runtime.CompilerServices;
using VaravEngine;

namespace AnimatorHashBench
{
    // State and parameter names hashed from script the way a script names them every frame, against
    // internal calls of the same argument that do nothing, with and without the runtime's switch
    // into the collector-safe state.
    public static class NameHashBench
    {
        public static string[] Names;

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int EmptyHash(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int EmptyHashWithoutTransition(string name);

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

        public static int EmptyWithoutTransition(int rounds)
        {
            string[] names = Names;
            int sum = 0;
            for (int r = 0; r < rounds; r++)
                for (int i = 0; i < names.Length; i++)
                    sum += EmptyHashWithoutTransition(names[i]);
            return sum;
        }
    }
}
