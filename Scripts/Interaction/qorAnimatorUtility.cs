using VaravEngine;

/// <summary>The easing curves that animated motions share.</summary>
public static class qorAnimatorUtility
{
    public static float EaseOutExpo(float start, float end, float t)
    {
        return (end - start) * (1f - Mathf.Pow(2f, -10f * t)) + start;
    }
}
