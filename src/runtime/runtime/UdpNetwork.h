// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's network: UDP through ENet, polled from the window thread without ever waiting. Channel 0 carries the
// reliable messages, channel 1 the unreliable ones.
#pragma once

#include "Network.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace runtime {

class UdpNetwork : public Network
{
public:
    // A game a peer has not been admitted from in this time is dropped, so no stranger keeps a place.
    static constexpr std::uint32_t admissionMs = 3000;
    // A peer that answers nothing for this long is lost.
    static constexpr std::uint32_t lostAfterMs = 4000;

    // Listens on the port of every IPv4 address (0: a free port the system picks). Null, with the reason, when the
    // port cannot be had.
    static std::unique_ptr<UdpNetwork> host(std::uint16_t port, QString *error);
    // Starts reaching the host at this address. A name is looked up on a thread of its own, so this never waits;
    // a name that gives no address loses the peer at a later poll.
    static std::unique_ptr<UdpNetwork> join(const QString &address, std::uint16_t port, QString *error);
    // The IPv4 address of a name or address, looked up now (it may wait: before any window opens only); empty,
    // with the reason, when there is none.
    static QString lookUp(const QString &address, QString *error);
    // This computer's IPv4 addresses on the interfaces that are up, the loopback address last.
    static QStringList localAddresses();
    ~UdpNetwork() override;

    // The port it listens on, or sends from.
    std::uint16_t port() const;

    void setHandlers(Handlers handlers) override;
    void send(Bytes bytes, Delivery delivery) override;
    void poll() override;
    void close() override;

private:
    struct Enet;
    explicit UdpNetwork(std::unique_ptr<Enet> enet);
    std::unique_ptr<Enet> m_enet;
};

} // namespace runtime
