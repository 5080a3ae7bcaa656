using VaravEngine;

/// <summary>The home component: the root of the application's model of the installation.</summary>
public class qorZorvaHome : MonoBehaviour
{
}
