// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Where a joiner finds the host: ADDRESS[:PORT] as a player writes it (an IPv4 address, a host name, or an IPv6
// address, in brackets when a port follows), read with bounds.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

namespace netplay {

// The UDP port a host listens on unless told otherwise.
inline constexpr std::uint16_t defaultPort = 27182;

struct HostAddress
{
    QString host; // an IPv4 or IPv6 address, or a host name, without brackets
    std::uint16_t port = defaultPort;
    bool isIpv6() const { return host.contains(u':'); }
    // As a player writes it: "example.org:27182", "[::1]:27182".
    QString text() const;
};

// A port written in decimal digits alone, from lowest up to 65535.
std::optional<std::uint16_t> portFromText(const QString &text, std::uint16_t lowest = 1);
// The address, or the one plain sentence that says what is wrong with it.
std::variant<HostAddress, QString> hostAddressFromText(const QString &text);

} // namespace netplay
