using VaravEngine;

/// <summary>Carries an item's move animator and steps it once a frame.</summary>
public class qorAnimatorComponent : MonoBehaviour
{
    readonly qorMoveAnimator mover;

    public qorAnimatorComponent()
    {
        mover = new qorMoveAnimator();
    }

    public qorMoveAnimator GetMover()
    {
        return mover;
    }

    void Update()
    {
        mover.Step();
    }
}
