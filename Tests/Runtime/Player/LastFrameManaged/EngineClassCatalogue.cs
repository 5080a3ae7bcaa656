using System;
using System.Collections.Generic;
using VaravEngine;

// Adds every public concrete component class of the engine assembly by its type, and every engine
// class a script can name by its name, each to a game object of its own, and logs one line for
// each: "EngineClass type <name> added" or "... null", the same with "name" for the names.
public class EngineClassCatalogue : MonoBehaviour
{
    // Engine component classes that scripts reach only by name: the engine assembly has no class
    // for them.
    static readonly string[] kByNameOnly = { "EllipsoidParticleEmitter", "MeshParticleEmitter", "WorldParticleCollider", "Halo" };

    void Start()
    {
        List<string> names = new List<string>(kByNameOnly);
        List<Type> types = new List<Type>();
        foreach (Type type in typeof(Component).Assembly.GetTypes())
            if (type.IsPublic && !type.IsAbstract && type.IsSubclassOf(typeof(Component)))
                types.Add(type);
        types.Sort((a, b) => string.CompareOrdinal(a.Name, b.Name));
        foreach (Type type in types)
        {
            Component added = Add("by type " + type.Name, o => o.AddComponent(type));
            Debug.Log("EngineClass type " + type.Name + (added != null ? " added" : " null"));
            // Script classes of the engine assembly are added by their type only.
            if (!type.IsSubclassOf(typeof(MonoBehaviour)))
                names.Add(type.Name);
        }
        foreach (string name in names)
        {
            Component added = Add("by name " + name, o => o.AddComponent(name));
            Debug.Log("EngineClass name " + name + (added != null ? " added" : " null"));
        }
        Debug.Log("EngineClass done " + types.Count + " types " + names.Count + " names");
    }

    // On a game object of its own; an audio filter goes only where a source or a listener is, so a
    // class refused on a bare object is tried again beside an audio source.
    static Component Add(string objectName, Func<GameObject, Component> add)
    {
        Component added = add(new GameObject(objectName));
        if (added != null)
            return added;
        GameObject withSource = new GameObject(objectName + " beside a source");
        withSource.AddComponent(typeof(AudioSource));
        return add(withSource);
    }
}
