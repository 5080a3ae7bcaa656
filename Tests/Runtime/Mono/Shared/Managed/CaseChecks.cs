using System;

// The checks of the fixtures' static cases, compiled into each fixture assembly that runs them:
// a case answers null when it passed, else what went wrong.
namespace VaravTestCases
{
    class CaseFailure : Exception
    {
        public CaseFailure(string message) : base(message) { }
    }

    static class CaseChecks
    {
        public static void Check(bool condition, string what)
        {
            if (!condition)
                throw new CaseFailure(what);
        }

        public static string Run(Action body)
        {
            try
            {
                body();
                return null;
            }
            catch (CaseFailure failure)
            {
                return failure.Message;
            }
        }

        public static T Throws<T>(Action body) where T : Exception
        {
            try
            {
                body();
            }
            catch (T expected)
            {
                return expected;
            }
            throw new CaseFailure("no " + typeof(T).Name);
        }
    }
}
