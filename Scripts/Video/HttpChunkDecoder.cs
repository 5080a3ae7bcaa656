using System;

namespace qor.Video
{
    /// <summary>
    /// Removes the chunked transfer coding of an HTTP/1.1 body in place, a read at a time. A chunk's
    /// framing may be split across reads at any byte, so the decoder carries its position between calls.
    /// Decoding only ever moves bytes towards the start of the range it is given, which is what lets the
    /// stream parser keep a single receive buffer.
    /// </summary>
    internal sealed class HttpChunkDecoder
    {
        enum State { SizeLine, Extension, SizeLf, Data, DataCr, DataLf, Done }

        // Eight hex digits already exceed any frame the receive buffer can hold.
        const int MaxSizeDigits = 8;

        State state = State.SizeLine;
        long chunkLeft;
        int sizeDigits;

        /// <summary>True once the last (empty) chunk has been seen: the body is over.</summary>
        public bool Finished { get { return state == State.Done; } }

        /// <summary>
        /// Decodes buffer[offset .. offset + count) in place and returns how many body bytes now start at
        /// offset. Bytes after the last chunk are dropped. Malformed framing raises a FormatException.
        /// </summary>
        public int Decode(byte[] buffer, int offset, int count)
        {
            int read = offset;
            int write = offset;
            int end = offset + count;
            while (read < end && state != State.Done)
            {
                byte b = buffer[read];
                switch (state)
                {
                    case State.SizeLine:
                        {
                            int digit = HexValue(b);
                            if (digit >= 0)
                            {
                                if (++sizeDigits > MaxSizeDigits)
                                    throw new FormatException("chunk size too long");
                                chunkLeft = chunkLeft * 16 + digit;
                            }
                            else if (sizeDigits > 0 && (b == (byte)';' || b == (byte)' ' || b == (byte)'\t'))
                                state = State.Extension;
                            else if (sizeDigits > 0 && b == 13)
                                state = State.SizeLf;
                            else
                                throw new FormatException("bad chunk size");
                            read++;
                            break;
                        }
                    case State.Extension:
                        if (b == 13)
                            state = State.SizeLf;
                        read++;
                        break;
                    case State.SizeLf:
                        if (b != 10)
                            throw new FormatException("bad chunk size line");
                        read++;
                        sizeDigits = 0;
                        state = chunkLeft == 0 ? State.Done : State.Data;
                        break;
                    case State.Data:
                        {
                            int take = (int)Math.Min(chunkLeft, end - read);
                            if (write != read)
                                Buffer.BlockCopy(buffer, read, buffer, write, take);
                            read += take;
                            write += take;
                            chunkLeft -= take;
                            if (chunkLeft == 0)
                                state = State.DataCr;
                            break;
                        }
                    case State.DataCr:
                        if (b != 13)
                            throw new FormatException("chunk not followed by a line end");
                        read++;
                        state = State.DataLf;
                        break;
                    case State.DataLf:
                        if (b != 10)
                            throw new FormatException("chunk not followed by a line end");
                        read++;
                        state = State.SizeLine;
                        break;
                }
            }
            return write - offset;
        }

        static int HexValue(byte b)
        {
            if (b >= (byte)'0' && b <= (byte)'9')
                return b - '0';
            if (b >= (byte)'a' && b <= (byte)'f')
                return b - 'a' + 10;
            if (b >= (byte)'A' && b <= (byte)'F')
                return b - 'A' + 10;
            return -1;
        }
    }
}
