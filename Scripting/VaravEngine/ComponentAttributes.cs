using System;

namespace VaravEngine
{
    // Only one component of the marked class (or a class derived from it) per game object.
    [AttributeUsage(AttributeTargets.Class, Inherited = false)]
    public sealed class SingleInstanceComponentAttribute : Attribute
    {
        public SingleInstanceComponentAttribute()
        {
        }
    }

    // Up to three component classes that are added before the marked one. The engine reads the
    // fields directly: keep their order.
    [AttributeUsage(AttributeTargets.Class, AllowMultiple = true, Inherited = false)]
    public sealed class RequiredComponentsAttribute : Attribute
    {
        public Type m_Type0;
        public Type m_Type1;
        public Type m_Type2;

        public RequiredComponentsAttribute(Type requiredComponent)
        {
            m_Type0 = requiredComponent;
        }

        public RequiredComponentsAttribute(Type requiredComponent, Type requiredComponent2)
        {
            m_Type0 = requiredComponent;
            m_Type1 = requiredComponent2;
        }

        public RequiredComponentsAttribute(Type requiredComponent, Type requiredComponent2, Type requiredComponent3)
        {
            m_Type0 = requiredComponent;
            m_Type1 = requiredComponent2;
            m_Type2 = requiredComponent3;
        }
    }

    // Where the component appears in a component menu; the player never reads it.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class ComponentMenuPathAttribute : Attribute
    {
        string m_MenuPath;
        int m_Order;

        public ComponentMenuPathAttribute(string menuPath)
        {
            m_MenuPath = menuPath;
            m_Order = 0;
        }

        public ComponentMenuPathAttribute(string menuPath, int order)
        {
            m_MenuPath = menuPath;
            m_Order = order;
        }

        public string path
        {
            get { return m_MenuPath; }
        }

        public int order
        {
            get { return m_Order; }
        }
    }

    // A context-menu entry of the inspector; the player never reads it.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class InspectorMenuItemAttribute : Attribute
    {
        string m_ItemName;

        public InspectorMenuItemAttribute(string itemName)
        {
            m_ItemName = itemName;
        }

        public string itemName
        {
            get { return m_ItemName; }
        }
    }

    [AttributeUsage(AttributeTargets.Class, Inherited = false)]
    public sealed class RunInEditorAttribute : Attribute
    {
        public RunInEditorAttribute()
        {
        }
    }
}
