/*
 * Turns requests and results for NAT punch-through, NAT-type detection and a small table database
 * into bit streams and back. The request methods build a stream and hand it to the caller's Peer
 * as reliable ordered messages, returning what Send returns. Writers and readers come in pairs
 * with no field names on the wire, so a change in field order or width on one side must be made on
 * the other. Readers return false as soon as a field is missing or out of range, and their output
 * counts only when they return true. The database client also keeps an inbox: OnReceive fills it
 * with packets from the set server and TakePackets empties it, both under one lock.
 */
#include "Platform/NetworkKit/NetworkServices.h"

#include <cstring>

namespace NetworkKit
{
// The four address bytes go out inverted, in the order they have in memory, and the port goes out
// as it is. An ip held as the bytes 10, 0, 0, 1 is sent as 245, 255, 255, 254.
void WriteAddress(BitStream& stream, const Address& address)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &address.ip, 4);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(~b);
    stream.WriteBytes(bytes, 4);
    stream.WriteUInt16(address.port);
}

// Inverting a second time restores the bytes WriteAddress was given. The caller's address is left
// untouched unless both the ip and the port could be read.
bool ReadAddress(BitStream& stream, Address& address)
{
    uint8_t bytes[4];
    uint16_t port = 0;
    if (!stream.ReadBytes(bytes, 4) || !stream.ReadUInt16(port))
        return false;
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(~b);
    std::memcpy(&address.ip, bytes, 4);
    address.port = port;
    return true;
}

// ---- NAT punch-through ---------------------------------------------------------------------------

bool NatPunchthroughClient::OpenNat(Peer& peer, uint64_t guid, const Address& facilitator)
{
    BitStream stream;
    stream.WriteUInt8(kIdNatOpenRequest);
    stream.WriteUInt64(guid);
    return peer.Send(stream, kReliableOrdered, facilitator);
}

// Reads the id byte itself, so it must be given the whole packet and can be tried on a packet of
// another kind, which it refuses. A packet cut off before the guid may already have changed
// result.remote, so result is not to be used after false.
bool ReadNatPunchResult(const Packet& packet, NatPunchResult& result)
{
    BitStream stream(packet.data(), packet.length());
    uint8_t id = 0, asked = 0;
    if (!stream.ReadUInt8(id) || id != kIdNatPunchSucceeded || !stream.ReadUInt8(asked) || !ReadAddress(stream, result.remote) ||
        !stream.ReadUInt64(result.remoteGuid))
        return false;
    result.weAsked = asked != 0;
    return true;
}

// Builds the same bytes ReadNatPunchResult takes apart, so a result made locally can go through
// the same handling as a received one. Only the bytes are filled in; the packet's address stays at
// its default.
Packet MakeNatPunchResult(bool weAsked, const Address& remote, uint64_t remoteGuid)
{
    BitStream stream;
    stream.WriteUInt8(kIdNatPunchSucceeded);
    stream.WriteUInt8(weAsked ? 1 : 0);
    WriteAddress(stream, remote);
    stream.WriteUInt64(remoteGuid);
    Packet packet;
    packet.bytes.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    return packet;
}

// ---- NAT-type detection --------------------------------------------------------------------------

bool NatTypeDetectionClient::DetectNatType(Peer& peer, const Address& tester)
{
    BitStream stream;
    stream.WriteUInt8(kIdNatTypeRequest);
    return peer.Send(stream, kReliableOrdered, tester);
}

// ---- Lightweight database ------------------------------------------------------------------------

namespace
{
// The double travels as its 64-bit pattern, so no precision is lost: 1.0 is written as
// 0x3FF0000000000000. Copying with memcpy avoids the undefined behaviour of reading a double
// through an integer pointer.
void WriteNumber(BitStream& stream, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    stream.WriteUInt64(bits);
}

bool ReadNumber(BitStream& stream, double& value)
{
    uint64_t bits = 0;
    if (!stream.ReadUInt64(bits))
        return false;
    std::memcpy(&value, &bits, sizeof(bits));
    return true;
}

void WriteByteList(BitStream& stream, const std::vector<uint8_t>& bytes)
{
    stream.WriteUInt32(static_cast<uint32_t>(bytes.size()));
    // An empty list is just its zero length; ReadByteList likewise reads no bytes after a zero.
    if (!bytes.empty())
        stream.WriteBytes(bytes.data(), bytes.size());
}

// The length is taken only when that many bytes are left in the stream.
bool ReadByteList(BitStream& stream, std::vector<uint8_t>& bytes)
{
    uint32_t length = 0;
    // The unread bits are rounded down to whole bytes: with 39 bits left, a length of 5 is refused
    // and 4 passes. Checking before the resize keeps a false length from causing a huge
    // allocation.
    if (!stream.ReadUInt32(length) || stream.GetNumberOfUnreadBits() / 8 < length)
        return false;
    bytes.resize(length);
    return length == 0 || stream.ReadBytes(bytes.data(), length);
}

// The type is not written here, so the reader must already know it, from the column header in a
// table or from the type byte in front of each cell in an update.
void WriteValue(BitStream& stream, DatabaseCellType type, double numeric, const std::string& text, const std::vector<uint8_t>& bytes)
{
    if (type == kCellNumeric)
        WriteNumber(stream, numeric);
    else if (type == kCellText)
        EncodeString(text, stream);
    else
        WriteByteList(stream, bytes);
}

bool ReadValue(BitStream& stream, DatabaseCellType type, double& numeric, std::string& text, std::vector<uint8_t>& bytes)
{
    if (type == kCellNumeric)
        return ReadNumber(stream, numeric);
    if (type == kCellText)
        return DecodeString(text, stream);
    if (type == kCellBytes)
        return ReadByteList(stream, bytes);
    return false;
}

bool ReadTag(BitStream& stream, uint8_t tag[3]) { return stream.ReadBytes(tag, 3); }

bool SendStream(Peer& peer, const BitStream& stream, const Address& server) { return peer.Send(stream, kReliableOrdered, server); }
} // namespace

// Each of these makers fills only the value field that matches its type, and that is the one
// WriteValue sends.
DatabaseCell DatabaseCell::Numeric(const std::string& column, double value)
{
    DatabaseCell cell;
    cell.column = column;
    cell.type = kCellNumeric;
    cell.numeric = value;
    return cell;
}

DatabaseCell DatabaseCell::Text(const std::string& column, const std::string& value)
{
    DatabaseCell cell;
    cell.column = column;
    cell.type = kCellText;
    cell.text = value;
    return cell;
}

DatabaseCell DatabaseCell::Bytes(const std::string& column, const std::vector<uint8_t>& value)
{
    DatabaseCell cell;
    cell.column = column;
    cell.type = kCellBytes;
    cell.bytes = value;
    return cell;
}

void WriteDatabaseTable(BitStream& stream, const DatabaseTable& table)
{
    stream.WriteUInt16(static_cast<uint16_t>(table.columns.size()));
    for (const DatabaseTable::Column& column : table.columns)
    {
        EncodeString(column.name, stream);
        stream.WriteUInt8(column.type);
    }
    stream.WriteUInt32(static_cast<uint32_t>(table.rows.size()));
    for (const DatabaseTable::Row& row : table.rows)
    {
        stream.WriteUInt32(row.rowId);
        for (size_t c = 0; c < table.columns.size(); ++c)
        {
            // A row with fewer values than there are columns is padded with absent ones, and
            // values beyond the last column are not sent. With 3 columns and 2 present values the
            // row's bits are 1, 1, 0, each 1 followed by its value.
            const bool present = c < row.values.size() && row.values[c].present;
            stream.WriteBit(present);
            // The column's type picks the field to send, since the reader has only the column
            // header to go by.
            if (present)
                WriteValue(stream, table.columns[c].type, row.values[c].numeric, row.values[c].text, row.values[c].bytes);
        }
    }
}

bool ReadDatabaseTable(BitStream& stream, DatabaseTable& table)
{
    // Old contents are dropped first, so a failed read leaves only the part decoded so far.
    table = DatabaseTable();
    uint16_t columnCount = 0;
    if (!stream.ReadUInt16(columnCount))
        return false;
    for (uint16_t c = 0; c < columnCount; ++c)
    {
        DatabaseTable::Column column;
        uint8_t type = 0;
        // The type is checked before the cast, so the rows below are decoded only with known
        // types.
        if (!DecodeString(column.name, stream) || !stream.ReadUInt8(type) || type > kCellBytes)
            return false;
        column.type = static_cast<DatabaseCellType>(type);
        table.columns.push_back(column);
    }
    // With 3 columns a row needs at least 35 bits, so 350 bits left allow a count of 10 and refuse
    // 11. The fixed 32 also keeps the divisor above zero when there are no columns.
    uint32_t rowCount = 0;
    if (!stream.ReadUInt32(rowCount))
        return false;
    // Each row takes at least its 32-bit id and a bit per column: a count beyond what is left is
    // refused before anything is made for it.
    if (stream.GetNumberOfUnreadBits() / (32u + columnCount) < rowCount)
        return false;
    for (uint32_t r = 0; r < rowCount; ++r)
    {
        DatabaseTable::Row row;
        if (!stream.ReadUInt32(row.rowId))
            return false;
        // Every row read gets one value per column, so it can be indexed by column; absent values
        // keep their defaults.
        row.values.resize(columnCount);
        for (uint16_t c = 0; c < columnCount; ++c)
        {
            DatabaseTable::Value& value = row.values[c];
            if (!stream.ReadBit(value.present))
                return false;
            if (value.present && !ReadValue(stream, table.columns[c].type, value.numeric, value.text, value.bytes))
                return false;
        }
        table.rows.push_back(std::move(row));
    }
    return true;
}

// This address only decides which packets OnReceive keeps; requests go to the server passed with
// each call. Packets already in the inbox stay there when it changes.
void LightweightDatabaseClient::SetServerAddress(const Address& server)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Server = server;
}

Address LightweightDatabaseClient::GetServerAddress() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Server;
}

// True means the packet was put in the inbox; false leaves it to the caller. While no server is
// set, nothing is taken.
bool LightweightDatabaseClient::OnReceive(const Packet& packet)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Server.IsUnassigned() || packet.address != m_Server)
        return false;
    m_Inbox.push_back(packet);
    return true;
}

// Swapping with an empty vector hands over all waiting packets in arrival order and leaves the
// inbox empty, so no packet is returned twice.
std::vector<Packet> LightweightDatabaseClient::TakePackets()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::vector<Packet> packets;
    packets.swap(m_Inbox);
    return packets;
}

// The tag is not covered by m_Lock, so set it before other threads send updates or queries.
void LightweightDatabaseClient::SetProtocolTag(const uint8_t tag[3]) { std::memcpy(m_Tag, tag, 3); }

void LightweightDatabaseClient::WriteUpdate(BitStream& stream, const DatabaseUpdate& update) const
{
    stream.WriteUInt8(kIdDatabaseUpdateRow);
    stream.WriteBytes(m_Tag, 3);
    EncodeString(update.table, stream);
    EncodeString(update.password, stream);
    stream.WriteUInt8(update.mode);
    stream.WriteBit(update.hasRowId);
    if (update.hasRowId)
        stream.WriteUInt32(update.rowId);
    stream.WriteUInt8(static_cast<uint8_t>(update.cells.size()));
    for (const DatabaseCell& cell : update.cells)
    {
        EncodeString(cell.column, stream);
        // An update has no column header, so each cell carries its own type.
        stream.WriteUInt8(cell.type);
        WriteValue(stream, cell.type, cell.numeric, cell.text, cell.bytes);
    }
}

void LightweightDatabaseClient::WriteQuery(BitStream& stream, const DatabaseQuery& query) const
{
    stream.WriteUInt8(kIdDatabaseQueryTable);
    stream.WriteBytes(m_Tag, 3);
    EncodeString(query.table, stream);
    EncodeString(query.password, stream);
    // No column subset, no filters, no row ids: the whole table.
    stream.WriteUInt8(0);
    // The widths matter as much as the zeros: ReadDatabaseQuery expects two 8-bit counts and then
    // a 32-bit one.
    stream.WriteUInt8(0);
    stream.WriteUInt32(0);
}

// Unlike an update or a query, a removal carries no protocol tag, and ReadDatabaseRemove expects
// none.
void LightweightDatabaseClient::WriteRemove(BitStream& stream, const DatabaseRemove& remove)
{
    stream.WriteUInt8(kIdDatabaseRemoveRow);
    EncodeString(remove.table, stream);
    EncodeString(remove.password, stream);
    stream.WriteUInt32(remove.rowId);
}

bool LightweightDatabaseClient::UpdateRow(Peer& peer, const Address& server, const DatabaseUpdate& update) const
{
    BitStream stream;
    WriteUpdate(stream, update);
    return SendStream(peer, stream, server);
}

bool LightweightDatabaseClient::QueryTable(Peer& peer, const Address& server, const DatabaseQuery& query) const
{
    BitStream stream;
    WriteQuery(stream, query);
    return SendStream(peer, stream, server);
}

bool LightweightDatabaseClient::RemoveRow(Peer& peer, const Address& server, const DatabaseRemove& remove) const
{
    BitStream stream;
    WriteRemove(stream, remove);
    return SendStream(peer, stream, server);
}

// The stream must already be past the message id, as for the query and remove readers below. The
// tag is handed back unchecked, for the caller to compare.
bool ReadDatabaseUpdate(BitStream& stream, uint8_t tag[3], DatabaseUpdate& update)
{
    update = DatabaseUpdate();
    uint8_t count = 0;
    if (!ReadTag(stream, tag) || !DecodeString(update.table, stream) || !DecodeString(update.password, stream) ||
        !stream.ReadUInt8(update.mode) || !stream.ReadBit(update.hasRowId) || (update.hasRowId && !stream.ReadUInt32(update.rowId)) ||
        !stream.ReadUInt8(count))
        return false;
    for (uint8_t i = 0; i < count; ++i)
    {
        DatabaseCell cell;
        uint8_t type = 0;
        if (!DecodeString(cell.column, stream) || !stream.ReadUInt8(type) || type > kCellBytes)
            return false;
        cell.type = static_cast<DatabaseCellType>(type);
        if (!ReadValue(stream, cell.type, cell.numeric, cell.text, cell.bytes))
            return false;
        update.cells.push_back(std::move(cell));
    }
    return true;
}

// The three counts are read but not handed back; the caller gets the tag, table and password.
bool ReadDatabaseQuery(BitStream& stream, uint8_t tag[3], DatabaseQuery& query)
{
    query = DatabaseQuery();
    uint8_t columns = 0, filters = 0;
    uint32_t rowIds = 0;
    return ReadTag(stream, tag) && DecodeString(query.table, stream) && DecodeString(query.password, stream) &&
           stream.ReadUInt8(columns) && stream.ReadUInt8(filters) && stream.ReadUInt32(rowIds);
}

bool ReadDatabaseRemove(BitStream& stream, DatabaseRemove& remove)
{
    remove = DatabaseRemove();
    return DecodeString(remove.table, stream) && DecodeString(remove.password, stream) && stream.ReadUInt32(remove.rowId);
}
} // namespace NetworkKit
