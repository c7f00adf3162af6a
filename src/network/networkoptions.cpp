// SPDX-License-Identifier: GPL-3.0-or-later
#include "network/networkoptions.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// Declares the broker options and turns the parsed command line into checked settings. declare()
// and read() share the names below, so an option is spelled the same where it is added and where
// it is queried. read() first settles the role, then refuses combinations that don't fit it, and
// only then parses the address and loads the credentials. It stops at the first fault, so the
// caller gets one reason at a time.
const QString Broker = QStringLiteral("broker");
const QString Follow = QStringLiteral("follow");
const QString Sound = QStringLiteral("sound");
const QString Side = QStringLiteral("side");
const QString CredentialsFile = QStringLiteral("mqtt-credentials");
const QString CaFile = QStringLiteral("mqtt-ca");

} // namespace

void NetworkOptions::declare(QCommandLineParser &parser)
{
    parser.addOption({Broker,
                      QStringLiteral("Lead the hall: publish the scoreboard to the MQTT broker and take "
                                     "commands from it."),
                      QStringLiteral("mqtt[s]://host[:port]/HALL")});
    parser.addOption({Follow,
                      QStringLiteral("Show the scoreboard that the hall's leader publishes, without "
                                     "commands."),
                      QStringLiteral("mqtt[s]://host[:port]/HALL")});
    parser.addOption({Sound, QStringLiteral("With --follow: play the leader's sounds as well.")});
    parser.addOption({Side,
                      QStringLiteral("With --follow: during a match, show only the left or the right "
                                     "side's clock, filling the screen."),
                      QStringLiteral("left|right")});
    parser.addOption({CredentialsFile,
                      QStringLiteral("Broker user name and password from FILE (user= and password= "
                                     "lines; readable only by you). Otherwise TARVELON_MQTT_USER and "
                                     "TARVELON_MQTT_PASSWORD are used, if set."),
                      QStringLiteral("FILE")});
    parser.addOption({CaFile, QStringLiteral("With mqtts://: trust this CA file instead of the system's."),
                      QStringLiteral("FILE")});
}

std::optional<NetworkOptions> NetworkOptions::read(const QCommandLineParser &parser, QString *error)
{
    // Stores the reason and gives nullopt, so each check below can refuse in a single return
    // statement.
    const auto refuse = [error](const QString &why) {
        *error = why;
        return std::nullopt;
    };
    NetworkOptions o;
    const bool lead = parser.isSet(Broker);
    const bool follow = parser.isSet(Follow);
    if (lead && follow)
        return refuse(QStringLiteral("--broker and --follow cannot be used together"));
    // value() would silently take the last of several addresses, so a repeated option is refused
    // here instead.
    if (parser.values(Broker).size() > 1 || parser.values(Follow).size() > 1)
        return refuse(QStringLiteral("give one broker address"));
    if (!lead && !follow) {
        // Without a role the remaining options would have no effect; naming one is an error rather
        // than being ignored. With none given, the default options go back with Role::None, which
        // is a success and not a failure.
        for (const QString &name : {Sound, Side, CredentialsFile, CaFile}) {
            if (parser.isSet(name))
                return refuse(QStringLiteral("--%1 needs --broker or --follow").arg(name));
        }
        return o;
    }
    if (lead && parser.isSet(Sound))
        return refuse(QStringLiteral("--sound is for --follow; the leader always plays its sounds"));
    if (lead && parser.isSet(Side))
        return refuse(QStringLiteral("--side is for --follow; the leader shows both sides"));
    o.role = lead ? Role::Leader : Role::Follower;
    o.sound = parser.isSet(Sound);
    if (parser.isSet(Side)) {
        const QStringList sides = parser.values(Side);
        // Giving --side twice is refused even when both values agree. The comparison is
        // case-sensitive, so "Left" is refused too.
        if (sides.size() > 1 || (sides.first() != QLatin1String("left") && sides.first() != QLatin1String("right")))
            return refuse(QStringLiteral("--side takes left or right"));
        o.side = sides.first() == QLatin1String("left") ? VisibleScoreboard::Match::Side::Left
                                                        : VisibleScoreboard::Match::Side::Right;
    }
    const std::optional<BrokerAddress> address = BrokerAddress::parse(parser.value(lead ? Broker : Follow), error);
    if (!address)
        return std::nullopt;
    o.address = *address;
    // Without --mqtt-credentials the path passed here is empty.
    const std::optional<Credentials> credentials = Credentials::load(parser.value(CredentialsFile), error);
    if (!credentials)
        return std::nullopt;
    o.credentials = *credentials;
    o.caFile = parser.value(CaFile);
    // This has to wait until the address is parsed, since only then is it known whether the
    // connection uses TLS.
    if (!o.caFile.isEmpty() && !o.address.tls)
        return refuse(QStringLiteral("--mqtt-ca needs an mqtts:// address"));
    if (!o.caFile.isEmpty() && !QFileInfo(o.caFile).isReadable())
        return refuse(QStringLiteral("cannot read the CA file %1").arg(o.caFile));
    return o;
}
