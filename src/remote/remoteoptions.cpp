// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/remoteoptions.h"

#include "remote/remotetoken.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// Declares the remote pages' options to the command-line parser, then turns what was given into
// one RemoteOptions or a one-line reason. The names below are shared by both steps, and declare()
// must have run on the parser before read() can ask it for them. read() stops at the first thing
// it cannot accept, and takes or makes the operator's token only once the port and the address
// have passed.
const QString Remote = QStringLiteral("remote");
const QString Bind = QStringLiteral("remote-bind");
const QString TokenFile = QStringLiteral("remote-token-file");
const QString ViewOpen = QStringLiteral("remote-view-open");
const QString Cert = QStringLiteral("remote-cert");
const QString Key = QStringLiteral("remote-key");

std::optional<quint16> portOf(const QString &text)
{
    bool ok = false;
    const uint port = text.toUInt(&ok);
    // The range is checked before the narrowing to 16 bits: 65537 would otherwise become port 1.
    // Text such as "80a" or "-1" already clears ok.
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

} // namespace

void RemoteOptions::declare(QCommandLineParser &parser)
{
    parser.addOption({Remote,
                      QStringLiteral("Serve the remote pages on <port>: the operator's page at / for "
                                     "a phone and the audience's at /view for any browser."),
                      QStringLiteral("port")});
    parser.addOption({Bind, QStringLiteral("With --remote: listen on <address> only, not on every "
                                           "address of the machine."),
                      QStringLiteral("address")});
    parser.addOption({TokenFile,
                      QStringLiteral("With --remote: the operator's token from the first line of FILE "
                                     "(readable only by you, at least 128 bits), so bookmarked phones "
                                     "keep working after a restart."),
                      QStringLiteral("FILE")});
    parser.addOption({ViewOpen, QStringLiteral("With --remote: the audience's page needs no token.")});
    parser.addOption({Cert, QStringLiteral("With --remote and --remote-key: serve HTTPS with this "
                                           "certificate (PEM)."),
                      QStringLiteral("FILE")});
    parser.addOption({Key, QStringLiteral("The private key (PEM) of --remote-cert."), QStringLiteral("FILE")});
}

std::optional<RemoteOptions> RemoteOptions::read(const QCommandLineParser &parser, QString *error)
{
    // Sets the reason and gives back nullopt, so a refusal is one return statement; `error` must
    // not be null.
    const auto refuse = [error](const QString &why) {
        *error = why;
        return std::nullopt;
    };
    RemoteOptions o;
    // An option that depends on --remote is an error without it, not silently ignored:
    // --remote-cert alone gives "--remote-cert needs --remote". With none of them given, the
    // defaults go back with enabled false, from which RemoteLink::create() makes no link and no
    // error.
    if (!parser.isSet(Remote)) {
        for (const QString &name : {Bind, TokenFile, ViewOpen, Cert, Key}) {
            if (parser.isSet(name))
                return refuse(QStringLiteral("--%1 needs --remote").arg(name));
        }
        return o;
    }
    // value() would quietly take the last of several ports.
    if (parser.values(Remote).size() > 1)
        return refuse(QStringLiteral("give one --remote port"));
    const std::optional<quint16> port = portOf(parser.value(Remote));
    if (!port)
        return refuse(QStringLiteral("--remote takes a port from 1 to 65535, not \"%1\"").arg(parser.value(Remote)));
    o.enabled = true;
    o.port = *port;
    if (parser.isSet(Bind) && !o.bind.setAddress(parser.value(Bind)))
        return refuse(QStringLiteral("--remote-bind takes an IP address, not \"%1\"").arg(parser.value(Bind)));
    if (parser.isSet(TokenFile)) {
        // fromFile() has already put its own reason in `error`, so refuse() is not used here.
        const std::optional<QByteArray> token = RemoteToken::fromFile(parser.value(TokenFile), error);
        if (!token)
            return std::nullopt;
        o.token = *token;
    } else {
        // A new token at each start: an address bookmarked in an earlier run no longer lets its
        // page in.
        o.token = RemoteToken::make();
    }
    o.viewOpen = parser.isSet(ViewOpen);
    // True when just one of the two is given; past this point there are both or neither.
    if (parser.isSet(Cert) != parser.isSet(Key))
        return refuse(QStringLiteral("--remote-cert and --remote-key go together"));
    o.certFile = parser.value(Cert);
    o.keyFile = parser.value(Key);
    // Checks only that the files can be read, so the message can name the one at fault; whether
    // they hold a usable certificate and key is found out in RemoteServer::setUpTls(). Without TLS
    // both names are empty and skipped.
    for (const QString &file : {o.certFile, o.keyFile}) {
        if (!file.isEmpty() && !QFileInfo(file).isReadable())
            return refuse(QStringLiteral("cannot read %1").arg(file));
    }
    return o;
}
