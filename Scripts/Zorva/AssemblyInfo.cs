using System.Reflection;

[assembly: AssemblyTitle("Scripts")]
