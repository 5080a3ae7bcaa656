using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Threading;

namespace VaravEngine
{
    // Compiles, on a worker, the methods an earlier run of the player compiled in its first seconds,
    // so that the main thread finds most of its start-up code compiled instead of compiling it
    // inside its first frames. A method the worker is compiling the main thread waits for; one the
    // worker has not reached yet it compiles itself, as without the worker.
    //
    // Compiling a method runs the static constructors of its class and of the classes whose statics
    // it reads, so those may now run on the worker: the engine's own build managed values only, and
    // the player's scripts keep theirs to the same.
    internal static class CompileAhead
    {
        static Thread worker;
        static volatile bool stopping;

        // The record: one method a line, its module's version id and its metadata token in hex.
        static void Start(string record)
        {
            if (worker != null || string.IsNullOrEmpty(record))
                return;
            stopping = false;
            worker = new Thread(() => Work(record));
            worker.IsBackground = true;
            worker.Name = "Compile ahead";
            worker.Start();
        }

        // Ends the worker after the method it is compiling.
        static void Stop()
        {
            stopping = true;
            Thread running = worker;
            worker = null;
            if (running != null)
                running.Join(1000);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void YieldToOtherThreads();

        static void Work(string record)
        {
            // An exception that left a worker would end the process; nothing here is worth that.
            try
            {
                YieldToOtherThreads();
                Run(record);
            }
            catch (Exception)
            {
            }
        }

        // Returns how many methods it compiled.
        static int Run(string record)
        {
            var modules = new Dictionary<string, Module>(StringComparer.OrdinalIgnoreCase);
            FindModules(modules);
            int lastSearch = Environment.TickCount;
            int compiled = 0;
            foreach (string line in record.Split('\n'))
            {
                if (stopping)
                    break;
                int space = line.IndexOf(' ');
                int token;
                if (space <= 0 || !int.TryParse(line.Substring(space + 1).Trim(), NumberStyles.AllowHexSpecifier, CultureInfo.InvariantCulture, out token))
                    continue;
                Module module;
                string version = line.Substring(0, space);
                if (!modules.TryGetValue(version, out module))
                {
                    // The main thread loads the framework's assemblies as it first needs them: one
                    // not loaded yet is looked for again, at most every 10 ms, and its methods are
                    // left to the main thread meanwhile. One of another build is never found.
                    if (unchecked(Environment.TickCount - lastSearch) < 10)
                        continue;
                    lastSearch = Environment.TickCount;
                    FindModules(modules);
                    if (!modules.TryGetValue(version, out module))
                        continue;
                }
                if (Compile(module, token))
                    compiled++;
            }
            return compiled;
        }

        static void FindModules(Dictionary<string, Module> modules)
        {
            foreach (Assembly assembly in AppDomain.CurrentDomain.GetAssemblies())
            {
                Module module = assembly.ManifestModule;
                modules[module.ModuleVersionId.ToString("D")] = module;
            }
        }

        static bool Compile(Module module, int token)
        {
            try
            {
                MethodBase method = module.ResolveMethod(token);
                // Generic code needs its arguments, which the record does not keep; a delegate's
                // invoke and other runtime-made methods have no body to compile.
                if (method == null || method.IsAbstract || method.ContainsGenericParameters ||
                    method.DeclaringType == null || method.DeclaringType.ContainsGenericParameters ||
                    (method.MethodImplementationFlags & MethodImplAttributes.Runtime) != 0)
                    return false;
                method.MethodHandle.GetFunctionPointer();
                return true;
            }
            catch (Exception)
            {
                // A token of another build's layout, or a method that cannot be compiled: the main
                // thread meets it, if at all, as without the worker.
                return false;
            }
        }
    }
}
