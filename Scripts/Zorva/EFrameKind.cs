namespace qor.Zorva
{
    /// <summary>What a frame is for; four bits on the wire.</summary>
    public enum EFrameKind
    {
        /// <summary>A request that the server answers.</summary>
        Query = 0,
        /// <summary>Transport hellos and binds, texts and values sent to the server, parameter writes.</summary>
        Command = 1,
        /// <summary>Answers and value reports from the server.</summary>
        Answer = 2,
        /// <summary>A parameter write sent with the flag; when received, accepted like an answer.</summary>
        FlaggedCommand = 3,
    }
}
