namespace VaravEngine
{
    // The shell maps each mode to the movie player's control style; only CancelOnInput lets a touch stop the movie.
    public enum FullScreenMovieControlMode
    {
        Full = 0,
        Minimal = 1,
        CancelOnInput = 2,
        Hidden = 3
    }
}
