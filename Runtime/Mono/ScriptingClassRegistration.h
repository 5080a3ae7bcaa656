#pragma once
// The engine classes of the scripting layer: text assets, script assets, the scripting manager
// and script behaviours. A registration list installed with SetRegisterEngineClassesHook calls
// this after the default engine classes; the behaviour's class callbacks come with it.

void RegisterScriptingClasses();
