// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The two small windows of a network battle, in the game's look: the host's, which shows where to find this game and
// the join code, and the joiner's, which asks for both; each tells what is happening.
#pragma once

#include "JoinAddress.h"
#include "NetworkSession.h"
#include "runtime/Controls.h"
#include "runtime/Form.h"
#include "runtime/Timer.h"

#include <QStringList>
#include <cstdint>
#include <functional>

namespace netplay {

// How the join window reaches a host: the program's UDP network, or the tests' simulated one. The network stays its
// maker's; null, with one plain sentence, when it cannot be had.
struct Connector
{
    std::function<runtime::Network *(const HostAddress &address, QString *problem)> join;
};

// What the host window shows beside the join code: the port it listens on and this computer's addresses.
struct Hosting
{
    std::uint16_t port = defaultPort;
    QStringList addresses;
};

class HostWindow : public runtime::Form
{
public:
    static const QString waitingText;
    static const QString joinedText;

    explicit HostWindow(runtime::Program &program);
    void Form_Load() override;
    void Timer1_Timer();

    // Front to back.
    runtime::Label lblStatus;
    runtime::Label lblCode;
    runtime::Label lblAddresses;
    runtime::Label lblTell;
    runtime::Label lblHeader;
    runtime::Timer Timer1;
};

class JoinWindow : public runtime::Form
{
public:
    static const QString badCodeText;
    static const QString joinedText;

    explicit JoinWindow(runtime::Program &program);
    void Form_Load() override;
    void Form_Unload(int &Cancel) override;
    void cmdJoin_Click();
    void Timer1_Timer();

    // Front to back.
    runtime::CommandButton cmdJoin;
    runtime::TextBox txtCode;
    runtime::TextBox txtAddress;
    runtime::Label lblStatus;
    runtime::Label lblCodeName;
    runtime::Label lblAddressName;
    runtime::Label lblHeader;
    runtime::Timer Timer1;

private:
    QString m_joining; // the address as the player reads it, once the join has begun
    bool m_cameBack = false;
};

// The words of the status line once the session stands at this stage; waiting and joined are the window's own.
QString stageText(const NetworkSession &session, const QString &waiting, const QString &joined);

} // namespace netplay
