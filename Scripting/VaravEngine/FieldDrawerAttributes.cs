using System;

namespace VaravEngine
{
    // Attributes that only carry the values given to them, for tools that lay out a component's
    // fields; nothing in the player reads them.
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
    public abstract class InspectorDrawerAttribute : Attribute
    {
        int m_Order;

        protected InspectorDrawerAttribute()
        {
        }

        public int order
        {
            get { return m_Order; }
            set { m_Order = value; }
        }
    }

    public sealed class InspectorTwoTextAttribute : InspectorDrawerAttribute
    {
        public readonly string first;
        public readonly string second;

        public InspectorTwoTextAttribute(string first, string second)
        {
            this.first = first;
            this.second = second;
        }
    }

    public sealed class InspectorTextAttribute : InspectorDrawerAttribute
    {
        public readonly string text;

        public InspectorTextAttribute(string text)
        {
            this.text = text;
        }
    }

    public sealed class InspectorValueAttribute : InspectorDrawerAttribute
    {
        public readonly float value;

        public InspectorValueAttribute(float value)
        {
            this.value = value;
        }
    }

    public sealed class InspectorLabelAttribute : InspectorDrawerAttribute
    {
        public readonly string text;

        public InspectorLabelAttribute(string text)
        {
            this.text = text;
        }
    }

    public sealed class InspectorFloatPairAttribute : InspectorDrawerAttribute
    {
        public readonly float min;
        public readonly float max;

        public InspectorFloatPairAttribute(float min, float max)
        {
            this.min = min;
            this.max = max;
        }
    }

    public sealed class InspectorLineCountAttribute : InspectorDrawerAttribute
    {
        public readonly int lines;

        public InspectorLineCountAttribute()
        {
            lines = 3;
        }

        public InspectorLineCountAttribute(int lines)
        {
            this.lines = lines;
        }
    }

    public sealed class MultiLineTextAttribute : InspectorDrawerAttribute
    {
        public readonly int minLines;
        public readonly int maxLines;

        public MultiLineTextAttribute()
        {
            minLines = 3;
            maxLines = 3;
        }

        public MultiLineTextAttribute(int minLines, int maxLines)
        {
            this.minLines = minLines;
            this.maxLines = maxLines;
        }
    }

    [AttributeUsage(AttributeTargets.Class, Inherited = true)]
    public sealed class SelectionRootAttribute : Attribute
    {
        public SelectionRootAttribute()
        {
        }
    }
}
