// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's network over ENet: the host admits one peer, the joiner reaches one host, and everyone else is dropped.
#include "UdpNetwork.h"

#include <enet/enet.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace runtime {

namespace {

// Events handled in one poll: a flood of packets costs one bounded poll, never a wait.
constexpr int eventsPerPoll = 64;
// A host keeps this many places, so that strangers do not keep the invited player out while they are dropped.
constexpr std::size_t hostPlaces = 8;
// Two channels cover the numbers 0 and 1 that transmit uses. ENet settles each connection on the
// smaller count of the two sides, so host and joiner must both ask for this many.
constexpr std::size_t channels = 2;

// Starts ENet once per process, whichever of host, join or lookUp comes first, and remembers the
// result: a failed start is not tried again, and each later call returns false.
bool initialiseEnet()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        ready = enet_initialize() == 0;
        if (ready)
            std::atexit(enet_deinitialize);
    });
    return ready;
}

// A name looked up on a thread of its own; the thread may outlive the network, so the two share this.
struct Lookup
{
    // Guards the three fields below, which the lookup thread writes together and finishLookup
    // reads from poll.
    std::mutex mutex;
    bool done = false;
    bool found = false;
    ENetAddress address{};
};

} // namespace

struct UdpNetwork::Enet
{
    // Owned: the destructor destroys it, and with it every ENetPeer that peer and pending point
    // to.
    ENetHost *host = nullptr;
    bool hosting = false;
    bool closed = false;
    ENetPeer *peer = nullptr;                    // the admitted peer, or the host being joined
    bool reached = false;                        // joining: the host answered
    std::map<ENetPeer *, enet_uint32> pending;   // hosting: reached us, not admitted yet, since
    std::deque<std::pair<std::vector<std::uint8_t>, Delivery>> queued; // joining: sent before the host answered
    Handlers handlers;
    std::shared_ptr<Lookup> lookup; // joining a name: until it is looked up

    ~Enet()
    {
        if (host)
            enet_host_destroy(host);
    }
    void transmit(ENetPeer *to, Bytes bytes, Delivery delivery);
    void connected(ENetPeer *from);
    void receive(ENetPeer *from, Bytes bytes);
    void disconnected(ENetPeer *from);
    void dropLatecomers();
    bool connect(const ENetAddress &to);
    void finishLookup();
};

// Needs a free peer place in the host. Success means only that the attempt has begun: the answer
// comes to connected through a later poll, and silence ends in disconnected. With lostAfterMs at
// 4000, ENet may give up from 2000 ms on and does so by 4000 ms.
bool UdpNetwork::Enet::connect(const ENetAddress &to)
{
    peer = enet_host_connect(host, &to, channels, 0);
    if (peer)
        enet_peer_timeout(peer, 0, lostAfterMs / 2, lostAfterMs);
    return peer != nullptr;
}

// A name that gave no address, or no place to send from, loses the host as an unanswered one would.
void UdpNetwork::Enet::finishLookup()
{
    ENetAddress to{};
    {
        // This scope ends before lookup.reset(), which may free the mutex and so must not run
        // while it is held.
        const std::lock_guard<std::mutex> held(lookup->mutex);
        if (!lookup->done)
            return;
        if (lookup->found)
            to = lookup->address;
    }
    // The address stays zero unless the lookup succeeded, so a zero host stands for failure here.
    const bool found = to.host != 0;
    lookup.reset();
    if ((!found || !connect(to)) && handlers.lost)
        handlers.lost();
}

// Hands the packet to ENet's queue; it leaves at the next service or flush, in poll or close.
// Reliable messages arrive in order on channel 0, while those on channel 1 may be lost or overtake
// each other.
void UdpNetwork::Enet::transmit(ENetPeer *to, Bytes bytes, Delivery delivery)
{
    const bool reliable = delivery == Delivery::Reliable;
    ENetPacket *packet = enet_packet_create(bytes.data(), bytes.size(),
                                            reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    // ENet owns the packet once enet_peer_send succeeds; when it fails, the packet is still ours
    // to free.
    if (packet && enet_peer_send(to, reliable ? 0 : 1, packet) != 0)
        enet_packet_destroy(packet);
}

void UdpNetwork::Enet::connected(ENetPeer *from)
{
    // A host first meets the peer here, so this is where its time limits are set.
    enet_peer_timeout(from, 0, lostAfterMs / 2, lostAfterMs);
    if (!hosting) {
        reached = true;
        // Goes out in the order of the send calls. reached is already true, so later sends go
        // straight to the peer behind these.
        for (auto &[bytes, delivery] : queued)
            transmit(from, bytes, delivery);
        queued.clear();
    } else if (peer) {
        enet_peer_disconnect_now(from, 0); // the battle has its two players
    } else {
        pending[from] = enet_time_get();
    }
}

// The admitted peer's bytes go to the received handler. From a pending peer, the first message
// alone decides: it goes to admit and not to received, and its sender leaves pending whatever the
// answer.
void UdpNetwork::Enet::receive(ENetPeer *from, Bytes bytes)
{
    if (from == peer) {
        if (handlers.received)
            handlers.received(bytes);
        return;
    }
    if (!pending.erase(from))
        return; // a game already refused or dropped
    const Admission admission = handlers.admit ? handlers.admit(bytes) : Admission{};
    if (!admission.admitted) {
        if (!admission.reply.empty())
            transmit(from, admission.reply, Delivery::Reliable);
        enet_peer_disconnect_later(from, 0); // after the reply
        return;
    }
    peer = from;
    // The admitted peer has already left pending, so this drops only the others.
    dropLatecomers();
}

void UdpNetwork::Enet::dropLatecomers()
{
    for (auto &[other, since] : pending)
        enet_peer_disconnect_now(other, 0);
    // enet_peer_disconnect_now raises no disconnect event, so the entries must be removed here.
    pending.clear();
}

// ENet reports a timeout this way too, including a host that never answered. A refused game ends
// here without a call to lost, since it never became peer.
void UdpNetwork::Enet::disconnected(ENetPeer *from)
{
    pending.erase(from);
    if (from != peer)
        return;
    // Cleared before the handler runs, so close called from it finds no peer to disconnect. A host
    // with no peer puts new arrivals in pending again and can admit another.
    peer = nullptr;
    if (handlers.lost)
        handlers.lost();
}

UdpNetwork::UdpNetwork(std::unique_ptr<Enet> enet) : m_enet(std::move(enet)) {}

// Defaulted here because Enet is complete only in this file. Destroying the ENet host tells the
// other side nothing; close does that.
UdpNetwork::~UdpNetwork() = default;

std::unique_ptr<UdpNetwork> UdpNetwork::host(std::uint16_t port, QString *error)
{
    if (!initialiseEnet()) {
        *error = QStringLiteral("the network library could not start");
        return nullptr;
    }
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    auto enet = std::make_unique<Enet>();
    enet->hosting = true;
    enet->host = enet_host_create(&address, hostPlaces, channels, 0, 0);
    if (!enet->host) {
        *error = QStringLiteral("UDP port %1 is not free").arg(port);
        return nullptr;
    }
    return std::unique_ptr<UdpNetwork>(new UdpNetwork(std::move(enet)));
}

std::unique_ptr<UdpNetwork> UdpNetwork::join(const QString &address, std::uint16_t port, QString *error)
{
    if (!initialiseEnet()) {
        *error = QStringLiteral("the network library could not start");
        return nullptr;
    }
    ENetAddress to{};
    to.port = port;
    auto enet = std::make_unique<Enet>();
    enet->host = enet_host_create(nullptr, 1, channels, 0, 0);
    const QByteArray name = address.toUtf8();
    // A numeric address is parsed at once and connected below; anything else is taken for a name
    // and needs the lookup thread.
    if (enet->host && enet_address_set_host_ip(&to, name.constData()) != 0) {
        enet->lookup = std::make_shared<Lookup>();
        std::thread([lookup = enet->lookup, name, to]() mutable {
            // Done before the lock is taken, so poll never waits on the mutex for the length of a
            // lookup.
            const bool found = enet_address_set_host(&to, name.constData()) == 0 && to.host != 0;
            const std::lock_guard<std::mutex> held(lookup->mutex);
            lookup->done = true;
            lookup->found = found;
            lookup->address = to;
        }).detach();
    } else if (enet->host) {
        enet->connect(to);
    }
    if (!enet->host || (!enet->lookup && !enet->peer)) {
        *error = QStringLiteral("no UDP port is free to send from");
        return nullptr;
    }
    return std::unique_ptr<UdpNetwork>(new UdpNetwork(std::move(enet)));
}

QString UdpNetwork::lookUp(const QString &address, QString *error)
{
    ENetAddress found{};
    char text[INET_ADDRSTRLEN] = {};
    if (!initialiseEnet() || enet_address_set_host(&found, address.toUtf8().constData()) != 0 || found.host == 0
        || enet_address_get_host_ip(&found, text, sizeof text) != 0) {
        *error = QStringLiteral("no IPv4 address is known for %1").arg(address);
        return {};
    }
    return QString::fromLatin1(text);
}

QStringList UdpNetwork::localAddresses()
{
    QStringList found;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return {QStringLiteral("127.0.0.1")};
    bool loopback = false;
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr, so that test must come first.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !(entry->ifa_flags & IFF_UP))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto *ipv4 = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr);
        if (!inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text))
            continue;
        // Loopback is only noted here and added after the loop, which keeps it last.
        if (entry->ifa_flags & IFF_LOOPBACK)
            loopback = true;
        else if (!found.contains(QLatin1String(text)))
            found.append(QString::fromLatin1(text));
    }
    freeifaddrs(list);
    if (loopback || found.isEmpty())
        found.append(QStringLiteral("127.0.0.1"));
    return found;
}

std::uint16_t UdpNetwork::port() const
{
    ENetAddress bound{};
    if (enet_socket_get_address(m_enet->host->socket, &bound) != 0)
        return 0;
    return bound.port;
}

// Handlers are called only from within poll, so those set before the first poll miss nothing.
void UdpNetwork::setHandlers(Handlers handlers)
{
    m_enet->handlers = std::move(handlers);
}

void UdpNetwork::send(Bytes bytes, Delivery delivery)
{
    if (m_enet->closed)
        return;
    // The bytes are copied, since they must outlast this call until the host answers.
    if (!m_enet->hosting && !m_enet->reached)
        m_enet->queued.emplace_back(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), delivery);
    else if (m_enet->peer)
        m_enet->transmit(m_enet->peer, bytes, delivery);
}

void UdpNetwork::poll()
{
    Enet &enet = *m_enet;
    if (enet.closed)
        return;
    // No connection exists during a lookup, so there is nothing to service; one begun here is
    // served from the next poll on.
    if (enet.lookup) {
        enet.finishLookup();
        return;
    }
    ENetEvent event;
    for (int handled = 0; handled < eventsPerPoll && enet_host_service(enet.host, &event, 0) > 0; ++handled) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: enet.connected(event.peer); break;
        case ENET_EVENT_TYPE_RECEIVE:
            enet.receive(event.peer, Bytes(event.packet->data, event.packet->dataLength));
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT: enet.disconnected(event.peer); break;
        case ENET_EVENT_TYPE_NONE: break;
        }
        // A handler may have called close, after which no further event is handed out.
        if (enet.closed)
            return;
    }
    const enet_uint32 now = enet_time_get();
    for (auto it = enet.pending.begin(); it != enet.pending.end();) {
        // For example, a peer pending since 4294967000 and a clock now at 1000 give 1296 ms, so it
        // stays.
        if (enet_uint32(now - it->second) < admissionMs) { // unsigned, so the wrap of the clock does no harm
            ++it;
            continue;
        }
        enet_peer_disconnect_now(it->first, 0);
        it = enet.pending.erase(it);
    }
    // Sends what the handlers queued during this poll without leaving it to the next one.
    enet_host_flush(enet.host);
}

void UdpNetwork::close()
{
    Enet &enet = *m_enet;
    if (enet.closed)
        return;
    enet.closed = true;
    if (enet.peer)
        enet_peer_disconnect(enet.peer, 0);
    // The disconnect is only queued until this flush, and poll does nothing once closed is set.
    enet_host_flush(enet.host);
}

} // namespace runtime
