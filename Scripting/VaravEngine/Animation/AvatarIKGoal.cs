namespace VaravEngine
{
    // The four limb ends an animator's IK reaches for.
    public enum AvatarIKGoal
    {
        LeftFoot = 0,
        RightFoot = 1,
        LeftHand = 2,
        RightHand = 3,
    }
}
