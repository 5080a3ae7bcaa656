using VaravEngine;

/// <summary>The session component: the application's one connection to the home server.</summary>
public class qorZorvaSession : MonoBehaviour
{
}
