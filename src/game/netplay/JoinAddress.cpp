// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading ADDRESS[:PORT].
#include "JoinAddress.h"

#include <algorithm>

namespace netplay {

namespace {

// Turns what a joiner typed into a host and port, or into a sentence telling him what is wrong.
// The brackets and the number of colons decide how the text is read. The host is checked by its
// characters and length alone, without looking it up, and a port, if given, goes through the same
// reader that other code can call by itself.
constexpr qsizetype maxHostName = 253;

// Plain ASCII ranges: QChar::isLetter would also let in letters of other alphabets.
bool isNameCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

bool isIpv6Character(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u':' || c == u'.';
}

// A host name or IPv4 address: labels of letters, digits and dashes between dots.
bool isHostName(const QString &host)
{
    if (host.isEmpty() || host.size() > maxHostName || host.startsWith(u'.') || host.startsWith(u'-')
        || host.contains(QLatin1String("..")))
        return false;
    return std::all_of(host.begin(), host.end(), isNameCharacter);
}

bool isIpv6Address(const QString &host)
{
    return host.count(u':') >= 2 && host.size() <= 45 && std::all_of(host.begin(), host.end(), isIpv6Character);
}

QString notAnAddress(const QString &text)
{
    return QStringLiteral("'%1' is not an address or a host name").arg(text);
}

QString noPort(const QString &text)
{
    return QStringLiteral("'%1' has no port after its colon").arg(text);
}

} // namespace

QString HostAddress::text() const
{
    return (isIpv6() ? QStringLiteral("[%1]:%2") : QStringLiteral("%1:%2")).arg(host).arg(port);
}

std::optional<std::uint16_t> portFromText(const QString &text, std::uint16_t lowest)
{
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // Five characters at most keep toInt from overflowing, and digits alone rule out the sign and
    // blanks it would accept. "99999" gets past here and falls to the range check; "00080" is port
    // 80.
    if (text.isEmpty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), isDigit))
        return std::nullopt;
    const int port = text.toInt();
    if (port < lowest || port > 65535)
        return std::nullopt;
    return std::uint16_t(port);
}

std::variant<HostAddress, QString> hostAddressFromText(const QString &written)
{
    const QString text = written.trimmed();
    if (text.isEmpty())
        return QStringLiteral("no address of the host was given");
    HostAddress address;
    QString portText;
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        const QString rest = close < 0 ? QString() : text.mid(close + 1);
        // Without a closing bracket this host means nothing; the next test refuses the text before
        // looking at it.
        address.host = text.mid(1, close - 1);
        if (close < 0 || !isIpv6Address(address.host) || (!rest.isEmpty() && !rest.startsWith(u':')))
            return notAnAddress(text);
        if (rest == QLatin1String(":"))
            return noPort(text);
        portText = rest.mid(1);
    } else if (text.count(u':') >= 2) {
        address.host = text; // an IPv6 address without a port
        if (!isIpv6Address(address.host))
            return notAnAddress(text);
    } else {
        const qsizetype colon = text.indexOf(u':');
        address.host = colon < 0 ? text : text.left(colon);
        // A bare colon at the end has to be caught here, because an empty portText further down
        // means that no port was written and the default stays.
        if (colon >= 0 && colon == text.size() - 1)
            return noPort(text);
        portText = colon < 0 ? QString() : text.mid(colon + 1);
        if (!isHostName(address.host))
            return notAnAddress(text);
    }
    if (!portText.isEmpty()) {
        const auto port = portFromText(portText);
        if (!port)
            return QStringLiteral("'%1' is not a port (1 to 65535)").arg(portText);
        address.port = *port;
    }
    return address;
}

} // namespace netplay
