/*
 * Runs small network services on the loopback address, each a peer polled by one thread that
 * passes non-empty packets to a virtual Handle. Handle picks a branch by the packet's first byte,
 * reads the fields through a BitStream and gives no answer when they cannot be read. Replies leave
 * through the same peer, reliable and ordered. Tables and address maps sit behind a mutex, while
 * counters and settings are atomics, so a test can use them as the thread runs. Start must succeed
 * before GetAddress holds a real port.
 */
#include "Tools/NetworkServices/NetworkServices.h"

#include <arpa/inet.h>
#include <chrono>

namespace NetworkServices
{
using NetworkKit::Address;
using NetworkKit::BitStream;
using NetworkKit::DatabaseCell;
using NetworkKit::DatabaseTable;
using NetworkKit::Packet;

// ---- LoopbackService ------------------------------------------------------------------------------

LoopbackService::~LoopbackService() { Stop(); }

bool LoopbackService::Start(unsigned maxConnections)
{
    // Port 0 lets the system choose a free port, so the real number can only be read back after
    // Startup succeeds.
    if (!m_Peer.Startup(maxConnections, 0))
        return false;
    m_Peer.SetMaximumIncomingConnections(maxConnections);
    m_Port = m_Peer.GetInternalAddress().port;
    // Cleared before the thread exists: an earlier Stop leaves it set, and Loop would then return
    // at once.
    m_Stop = false;
    m_Thread = std::thread([this] { Loop(); });
    return true;
}

void LoopbackService::Stop()
{
    // Not joinable means never started or already stopped, so the destructor may call Stop again
    // after a test did. The join comes before Shutdown so that Loop is no longer using the peer.
    if (m_Thread.joinable())
    {
        m_Stop = true;
        m_Thread.join();
    }
    m_Peer.Shutdown(0);
}

Address LoopbackService::GetAddress() const
{
    Address address;
    // The IP is held in network byte order and the port in host order. In memory the IP is the
    // bytes 7F 00 00 01, the order in which MasterServer copies an owner's address into a reply.
    address.ip = htonl(0x7F000001u);
    address.port = m_Port;
    return address;
}

bool LoopbackService::Send(const Address& to, const std::vector<uint8_t>& bytes)
{
    BitStream stream(bytes.data(), bytes.size());
    return m_Peer.Send(stream, NetworkKit::kReliableOrdered, to);
}

bool LoopbackService::SendStream(const Address& to, const BitStream& stream)
{
    return m_Peer.Send(stream, NetworkKit::kReliableOrdered, to);
}

void LoopbackService::Loop()
{
    // The flag is looked at once per pass, so Stop waits for at most one Handle call or one sleep.
    while (!m_Stop)
    {
        Packet* packet = m_Peer.Receive();
        if (packet == nullptr)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // Handlers read data()[0] and compute length() - 1 unchecked. An empty packet would make
        // that length wrap around, so it is dropped here.
        if (packet->length() > 0)
            Handle(*packet);
        // The packet goes back to the peer after Handle returns, so a handler must copy whatever
        // it wants to keep.
        m_Peer.Deallocate(packet);
    }
}

// ---- MasterServer ---------------------------------------------------------------------------------

namespace
{
// Entry i is reply column 4 + i and pairs with entry i of the type list below. "Port" is entry 6,
// so it lands in column 10. Hosts' cells are matched by this exact text.
const char* const kHostColumns[] = {"NAT", "Game name", "Connected players", "Player limit", "Password protected", "IP address", "Port",
                                    "Comment"};
const NetworkKit::DatabaseCellType kHostColumnTypes[] = {NetworkKit::kCellNumeric, NetworkKit::kCellText,    NetworkKit::kCellNumeric,
                                                         NetworkKit::kCellNumeric, NetworkKit::kCellNumeric, NetworkKit::kCellBytes,
                                                         NetworkKit::kCellNumeric, NetworkKit::kCellText};
} // namespace

std::vector<DatabaseTable::Column> MasterServer::ReplyColumns()
{
    // Handle fills these by fixed index: 0 to 3 here, 4 to 11 for the host's cells, 12 for the
    // GUID. Moving a column means changing the indices there too.
    std::vector<DatabaseTable::Column> columns = {{"Owner address", NetworkKit::kCellBytes},
                                                  {"Owner port", NetworkKit::kCellNumeric},
                                                  {"Row id", NetworkKit::kCellNumeric},
                                                  {"Updates", NetworkKit::kCellNumeric}};
    for (size_t i = 0; i < 8; ++i)
        columns.push_back({kHostColumns[i], kHostColumnTypes[i]});
    columns.push_back({"GUID", NetworkKit::kCellText});
    return columns;
}

std::vector<MasterServer::Row> MasterServer::GetRows(const std::string& table) const
{
    // The rows are copied out under the lock, so the caller's list stays unchanged while the
    // service thread goes on. Looking up an unknown table does not create it.
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Tables.find(table);
    return it != m_Tables.end() ? it->second : std::vector<Row>();
}

void MasterServer::Handle(const Packet& packet)
{
    BitStream stream(packet.data(), packet.length());
    uint8_t id = 0;
    stream.ReadUInt8(id);
    uint8_t tag[3] = {0, 0, 0};
    if (id == NetworkKit::kIdDatabaseUpdateRow)
    {
        NetworkKit::DatabaseUpdate update;
        if (!NetworkKit::ReadDatabaseUpdate(stream, tag, update))
            return;
        // Counts updates that parse, including one that names a row the sender does not own and so
        // changes nothing.
        ++m_Updates;
        std::lock_guard<std::mutex> lock(m_Lock);
        // The first update for a name creates its table. From then on a query gets a table,
        // perhaps with no rows, instead of the no-such-table answer.
        std::vector<Row>& rows = m_Tables[update.table];
        if (update.hasRowId)
        {
            // Only the host that made a row may change it.
            for (Row& row : rows)
                if (row.id == update.rowId && row.owner == packet.address)
                    row.cells = update.cells;
            return;
        }
        Row row;
        // One counter serves all tables and is never wound back, so a removed row's identifier is
        // not handed out again.
        row.id = m_NextId++;
        row.owner = packet.address;
        row.guid = packet.guid;
        row.cells = update.cells;
        rows.push_back(row);
        BitStream answer;
        answer.WriteUInt8(kHostIdentifierMessage);
        answer.WriteUInt32(row.id);
        SendStream(packet.address, answer);
    }
    else if (id == NetworkKit::kIdDatabaseQueryTable)
    {
        NetworkKit::DatabaseQuery query;
        if (!NetworkKit::ReadDatabaseQuery(stream, tag, query))
            return;
        ++m_Queries;
        DatabaseTable table;
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            auto it = m_Tables.find(query.table);
            if (it == m_Tables.end())
            {
                BitStream answer;
                answer.WriteUInt8(NetworkKit::kIdDatabaseNoSuchTable);
                SendStream(packet.address, answer);
                return;
            }
            table.columns = ReplyColumns();
            for (const Row& row : it->second)
            {
                DatabaseTable::Row out;
                out.rowId = row.id;
                out.values.resize(table.columns.size());
                out.values[0].present = true;
                out.values[0].bytes.assign(reinterpret_cast<const uint8_t*>(&row.owner.ip), reinterpret_cast<const uint8_t*>(&row.owner.ip) + 4);
                out.values[1].present = true;
                out.values[1].numeric = row.owner.port;
                out.values[2].present = true;
                out.values[2].numeric = row.id;
                out.values[3].present = true;
                // Name and type must both match, or the cell is left out of the reply. When a host
                // sends the same column twice, the later cell wins.
                for (const DatabaseCell& cell : row.cells)
                    for (size_t c = 4; c < 12; ++c)
                        if (table.columns[c].name == cell.column && table.columns[c].type == cell.type)
                        {
                            out.values[c].present = true;
                            out.values[c].numeric = cell.numeric;
                            out.values[c].text = cell.text;
                            out.values[c].bytes = cell.bytes;
                        }
                out.values[12].present = true;
                out.values[12].text = std::to_string(row.guid);
                table.rows.push_back(std::move(out));
            }
        }
        BitStream answer;
        answer.WriteUInt8(NetworkKit::kIdDatabaseQueryReply);
        NetworkKit::WriteDatabaseTable(answer, table);
        SendStream(packet.address, answer);
    }
    else if (id == NetworkKit::kIdDatabaseRemoveRow)
    {
        NetworkKit::DatabaseRemove remove;
        if (!NetworkKit::ReadDatabaseRemove(stream, remove))
            return;
        // Counted before the lookup, so a removal that finds no row of the sender's still shows in
        // the count.
        ++m_Removes;
        std::lock_guard<std::mutex> lock(m_Lock);
        auto it = m_Tables.find(remove.table);
        if (it == m_Tables.end())
            return;
        std::vector<Row>& rows = it->second;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id == remove.rowId && rows[i].owner == packet.address)
            {
                rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    }
}

// ---- Facilitator ----------------------------------------------------------------------------------

void Facilitator::Handle(const Packet& packet)
{
    const uint8_t id = packet.data()[0];
    if (id == NetworkKit::kIdNewIncomingConnection)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // A GUID that connects again replaces its old address.
        m_Connected[packet.guid] = packet.address;
        return;
    }
    if (id == NetworkKit::kIdDisconnectionNotification || id == NetworkKit::kIdConnectionLost)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // The map is keyed by GUID but the notice is matched by address, hence the search through
        // the values. Erasing invalidates the iterator, so the loop must end there.
        for (auto it = m_Connected.begin(); it != m_Connected.end(); ++it)
            if (it->second == packet.address)
            {
                m_Connected.erase(it);
                break;
            }
        return;
    }
    if (id != NetworkKit::kIdNatOpenRequest)
        return;
    BitStream stream(packet.data() + 1, packet.length() - 1);
    uint64_t guid = 0;
    if (!stream.ReadUInt64(guid))
        return;
    ++m_Requests;
    // Stays unassigned when the GUID is not found. The address is copied so that the lock is
    // released before anything is sent.
    Address target;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        auto it = m_Connected.find(guid);
        if (it != m_Connected.end())
            target = it->second;
    }
    // A peer that asks for its own GUID gets the same answer as for an unknown one.
    if (target.IsUnassigned() || target == packet.address)
    {
        BitStream answer;
        answer.WriteUInt8(NetworkKit::kIdNatTargetNotConnected);
        answer.WriteUInt64(guid);
        SendStream(packet.address, answer);
        return;
    }
    // Over loopback there is no NAT to open: each side is told the other's address, as it would
    // be once the holes were punched.
    Send(target, NetworkKit::MakeNatPunchResult(false, packet.address, packet.guid).bytes);
    Send(packet.address, NetworkKit::MakeNatPunchResult(true, target, guid).bytes);
}

// ---- ConnectionTester -----------------------------------------------------------------------------

void ConnectionTester::Handle(const Packet& packet)
{
    const uint8_t id = packet.data()[0];
    // Tested before the counters, so requests that arrive while silent are not counted either.
    if (m_Silent)
        return;
    if (id == NetworkKit::kIdNatTypeRequest)
    {
        ++m_NatTypeRequests;
        Send(packet.address, {NetworkKit::kIdNatTypeDetected, static_cast<uint8_t>(m_NatType.load())});
        return;
    }
    if (id != 253)
        return;
    BitStream stream(packet.data() + 1, packet.length() - 1);
    uint32_t port = 0;
    // Port 0 and ports above 65535 get no answer and no count. The upper bound also keeps the cast
    // to 16 bits below from losing digits.
    if (!stream.ReadUInt32(port) || port == 0 || port > 0xFFFF)
        return;
    ++m_PortTests;
    if (!m_PortTestPasses)
    {
        Send(packet.address, {254});
        return;
    }
    // From the tester's own address, so the server can tell the tester's connection from others.
    Address target = packet.address;
    // Keeps the IP the request came from and swaps in the port under test.
    target.port = static_cast<uint16_t>(port);
    if (!Peer().Connect(target.ToString(false), target.port, ""))
        Send(packet.address, {254});
}

// ---- Proxy ----------------------------------------------------------------------------------------

void Proxy::Relay(const Address& client, const uint8_t* data, size_t length)
{
    // Copied out so the lock is not held while sending. A client without an entry is dropped
    // silently and not counted.
    Address server;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        auto it = m_ClientServer.find(client);
        if (it == m_ClientServer.end())
            return;
        server = it->second;
    }
    BitStream stream;
    // A client's 133, 5, 6 reaches the server as 135, the client's address, 5, 6, since Handle has
    // already cut off the 133.
    stream.WriteUInt8(kRelayed);
    NetworkKit::WriteAddress(stream, client);
    stream.WriteBytes(data, length);
    SendStream(server, stream);
    ++m_Relayed;
}

void Proxy::Handle(const Packet& packet)
{
    const uint8_t id = packet.data()[0];
    BitStream stream(packet.data() + 1, packet.length() - 1);
    if (id == kServerInit)
    {
        uint32_t version = 0;
        if (!stream.ReadUInt32(version))
            return;
        BitStream answer;
        answer.WriteUInt8(kServerInit);
        answer.WriteUInt32(kProxyVersion);
        answer.WriteUInt16(m_RelayPort.load());
        SendStream(packet.address, answer);
    }
    else if (id == kClientInit)
    {
        uint32_t version = 0, length = 0, protocol = 0;
        Address server;
        bool hasPassword = false, useNat = false;
        if (!stream.ReadUInt32(version) || !NetworkKit::ReadAddress(stream, server) || !stream.ReadBit(hasPassword))
            return;
        // The password is read past, never kept.
        if (hasPassword && (!stream.ReadUInt32(length) || stream.GetNumberOfUnreadBits() / 8 < length))
            return;
        // The length was just checked against the bytes left in the packet, which bounds this
        // allocation. The password must be read through because the NAT bit and protocol follow it
        // in the stream.
        std::vector<uint8_t> skipped(hasPassword ? length : 0);
        if ((!skipped.empty() && !stream.ReadBytes(skipped.data(), skipped.size())) || !stream.ReadBit(useNat) || !stream.ReadUInt32(protocol))
            return;
        {
            // The entry must exist before Relay looks the server up. The inner block releases the
            // lock first, because Relay takes the same non-recursive mutex and would deadlock.
            std::lock_guard<std::mutex> lock(m_Lock);
            m_ClientServer[packet.address] = server;
        }
        BitStream inner;
        inner.WriteUInt8(kClientInitRelayed);
        inner.WriteUInt32(kProxyVersion);
        inner.WriteUInt32(protocol);
        Relay(packet.address, inner.GetData(), inner.GetNumberOfBytesUsed());
    }
    else if (id == kToServer)
        Relay(packet.address, packet.data() + 1, packet.length() - 1);
    else if (id == kToClient)
    {
        Address client;
        if (!NetworkKit::ReadAddress(stream, client))
            return;
        // One id byte and six for the client's address. From a 10-byte message the client gets the
        // last 3 bytes; a message of 7 bytes or fewer sends nothing.
        const size_t offset = 1 + 6;
        if (packet.length() > offset)
            Send(client, std::vector<uint8_t>(packet.data() + offset, packet.data() + packet.length()));
    }
    else if (id == NetworkKit::kIdDisconnectionNotification || id == NetworkKit::kIdConnectionLost)
    {
        const uint8_t notice = id;
        // The server is told before the entry is erased, as Relay needs it to find the server. The
        // lock is taken only afterwards, since Relay locks it too. For an address with no entry
        // both steps do nothing.
        Relay(packet.address, &notice, 1);
        std::lock_guard<std::mutex> lock(m_Lock);
        m_ClientServer.erase(packet.address);
    }
}
} // namespace NetworkServices
