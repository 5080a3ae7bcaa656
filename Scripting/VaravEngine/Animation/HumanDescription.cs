using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The rotation range of one human bone, in degrees. The engine reads the fields in this order;
    // a flag of 1 keeps the bone's default range.
    [StructLayout(LayoutKind.Sequential)]
    public struct HumanLimit
    {
        Vector3 m_Min;
        Vector3 m_Max;
        Vector3 m_Center;
        float m_AxisLength;
        int m_DefaultLimit;
    }

    // Which transform (by name) plays which human bone.
    [StructLayout(LayoutKind.Sequential)]
    public struct HumanBone
    {
        string m_BoneName;
        string m_HumanName;
        HumanLimit m_Limit;
    }

    // A transform of a model's skeleton with its reference transform.
    [StructLayout(LayoutKind.Sequential)]
    public struct SkeletonBone
    {
        string m_Name;
        Vector3 m_Position;
        Quaternion m_Rotation;
        Vector3 m_Scale;
        int m_TransformModified;
    }

    // What the avatar builder needs to know of a humanoid model.
    [StructLayout(LayoutKind.Sequential)]
    public struct HumanDescription
    {
        HumanBone[] m_Human;
        SkeletonBone[] m_Skeleton;
        float m_ArmTwist;
        float m_ForeArmTwist;
        float m_UpperLegTwist;
        float m_LegTwist;
        float m_ArmStretch;
        float m_LegStretch;
        float m_FeetSpacing;
    }
}
