using VaravEngine;

namespace VaravTests
{
    public static class Smoke
    {
        public static int Run(int a, int b)
        {
            Debug.Log("managed says " + (a + b));
            return a * b;
        }
    }
}
